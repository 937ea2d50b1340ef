# add_delay_imports(TARGET DEFINITION): TARGET binds what the .def file DEFINITION lists on first use, through the
# delay-load helper and the hooks of src/frame/DelayLoadHook.cpp.
function(add_delay_imports target definition)
    get_filename_component(name ${definition} NAME_WE)
    set(archive ${CMAKE_CURRENT_BINARY_DIR}/lib${name}.a)
    add_custom_command(
        OUTPUT ${archive}
        COMMAND ${CMAKE_DLLTOOL} --input-def ${definition} --output-delaylib lib${name}.a --temp-prefix ${name}
        DEPENDS ${definition}
    )
    add_custom_target(${name}_imports DEPENDS ${archive})

    add_library(${target} STATIC IMPORTED GLOBAL)
    set_target_properties(${target} PROPERTIES IMPORTED_LOCATION ${archive})
    add_dependencies(${target} ${name}_imports)
endfunction()
