// The two feature words of the product's GUI configuration.
#pragma once

#include <cstdint>

constexpr char kFeatureSet1Value[] = "FeatureSet1";
constexpr char kFeatureSet2Value[] = "FeatureSet2";

// A snapshot of the registry; a missing word is 0.
class GuiFeatureSet
{
public:
    GuiFeatureSet();

    // The bin folder is every user's data folder.
    bool IsBit15() const { return Set1(15); }
    // There is one machine-wide profile store in place of one for each user.
    bool IsBit18() const { return Set1(18); }

    // The other bits concern only the product's user interface.

    // FeatureSet1.
    bool IsBit0Or1() const { return Set1(0) || Set1(1); }
    bool IsBit1() const { return Set1(1); }
    bool IsBit2() const { return Set1(2); }
    bool IsBit3() const { return Set1(3); }
    bool IsBit4() const { return Set1(4); }
    bool IsBit5() const { return Set1(5); }
    bool IsBit6() const { return Set1(6); }
    bool IsBit7() const { return Set1(7); }
    bool IsBit8() const { return Set1(8); }
    bool IsBit9() const { return Set1(9); }
    bool IsBit10() const { return Set1(10); }
    bool IsBit11() const { return Set1(11); }
    bool IsBit12() const { return Set1(12); }
    bool IsBit13() const { return Set1(13); }
    bool IsBit14() const { return Set1(14); }
    bool IsBit16() const { return Set1(16); }
    bool IsBit17() const { return Set1(17); }
    bool IsBit19() const { return Set1(19); }
    bool IsBit20() const { return Set1(20); }
    bool IsBit21() const { return Set1(21); }
    bool IsBit22() const { return Set1(22); }
    bool IsBit23() const { return Set1(23); }
    bool IsBit24() const { return Set1(24); }

    // FeatureSet2.
    bool IsSet2Bit0Clear() const { return !Set2(0); }
    bool IsSet2Bit1Clear() const { return !Set2(1); }
    bool IsSet2Bit2Clear() const { return !Set2(2); }
    bool IsSet2Bit3Clear() const { return !Set2(3); }
    bool IsSet2Bit4Clear() const { return !Set2(4); }
    bool IsSet2Bit7Clear() const { return !Set2(7); }
    bool IsSet2Bit8Clear() const { return !Set2(8); }
    bool IsSet2Bit16Clear() const { return !Set2(16); }
    bool IsSet2Bit9() const { return Set2(9); }
    bool IsSet2Bit17() const { return Set2(17); }
    bool IsSet2Bit18() const { return Set2(18); }
    bool IsSet2Bit19() const { return Set2(19); }
    bool IsSet2Bit20() const { return Set2(20); }
    bool IsSet2Bit21() const { return Set2(21); }
    bool IsSet2Bit22() const { return Set2(22); }
    bool IsSet2Bit4ClearOrBit21() const { return !Set2(4) || Set2(21); }

    static constexpr bool IsNeverEnabled() { return false; }
    static constexpr bool IsAlwaysEnabled() { return true; }

private:
    bool Set1(int bit) const { return ((FeatureSet1 >> bit) & 1) != 0; }
    bool Set2(int bit) const { return ((FeatureSet2 >> bit) & 1) != 0; }

    uint32_t FeatureSet1;
    uint32_t FeatureSet2;
};
