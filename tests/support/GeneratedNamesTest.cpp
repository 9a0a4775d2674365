/*
 * Pins the exact log and archive names built from a prefix and a date, and how unsafe characters
 * in either are replaced.
 */
#include "support/GeneratedNames.h"

#include <gtest/gtest.h>

namespace kelv {
namespace {

TEST(GeneratedNames, FollowTheWorkedExamples) {
    const char* date = "27.03.2003";
    EXPECT_EQ(ProgramLogFileName(date), "~27_03_2003_log.txt");
    EXPECT_EQ(ConfigLogFileName("", date), "_1C_LOG_27_03_2003.log");
    EXPECT_EQ(ConfigLogFileName("_", date), "__1C_LOG_27_03_2003.log");
    EXPECT_EQ(UnloadArchiveFileName("Buh", date), "Buh_1C_vygruzka_27_03_2003.zip");
    EXPECT_EQ(CopyArchiveFileName(" Buh ", date), "Buh_1C_copy_27_03_2003.zip");
    EXPECT_EQ(UnloadArchiveFileName("my base v.2", date), "my_base_v_2_1C_vygruzka_27_03_2003.zip");
    // The separators of the date become underscores and nothing is padded or reordered: 3/27/2003
    // gives 3_27_2003.
    EXPECT_EQ(CopyArchiveFileName("Buh", "3/27/2003"), "Buh_1C_copy_3_27_2003.zip");
}

TEST(GeneratedNames, CleanThePrefix) {
    const char* date = "01.04.2003";
    // A blank prefix is trimmed to nothing and, unlike in SafeFileName, gets no "_" in its place;
    // otherwise the name would start with "__1C_copy".
    EXPECT_EQ(CopyArchiveFileName("   ", date), "_1C_copy_01_04_2003.zip");
    EXPECT_EQ(CopyArchiveFileName("a*b/c:d?e\\f|g h.i", date),
              "a_b_c_d_e_f_g_h_i_1C_copy_01_04_2003.zip");
    EXPECT_EQ(CopyArchiveFileName("a-b<c>", date), "a-b<c>_1C_copy_01_04_2003.zip");
    EXPECT_NE(ProgramLogFileName("31.03.2003"), ProgramLogFileName("01.04.2003"));
}

}  // namespace
}  // namespace kelv
