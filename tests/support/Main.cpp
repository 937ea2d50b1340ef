#define DOCTEST_CONFIG_IMPLEMENT
#include "tests/support/Machine.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>

namespace
{

// With --list-test-cases, prints "machines|name" for each; cmake/DiscoverTests.cmake makes the CTest tests of them.
class MachineLister : public doctest::ConsoleReporter
{
public:
    using ConsoleReporter::ConsoleReporter;

    void report_query(const doctest::QueryData& query) override
    {
        for (const doctest::TestCaseData* test : std::span(query.data, query.num_data))
            std::cout << test->m_test_suite << '|' << test->m_name << '\n';
    }
};

} // namespace

REGISTER_REPORTER("machines", 0, MachineLister);

Share MyShare()
{
    Share share;
    if (const char* const text = std::getenv("TEST_SHARE"))
        std::sscanf(text, "%d/%d", &share.first, &share.step);
    return share;
}

int main(int argc, char** argv)
{
    LoadProductLibraries();
    return doctest::Context(argc, argv).run();
}
