#include <gtest/gtest.h>

#include <filesystem>

#include "scheduler/SchedulerFixtures.h"
#include "support/Ini.h"
#include "tasks/TaskProfile.h"

namespace kelv::test {
namespace {

using namespace kelv::profile;

TEST(TaskProfileReaders, ApplyTheReadingRuleOfEachKey) {
    TempFolder folder;
    const std::string path = folder / "p.ini";
    WriteFile(path,
              Utf8ToCp1251("[common]\r\nCOMMENT=  Склад  \r\nprm-file= \"\" /x/a b.prm \" \r\n"
                           "ACTIVE=да\r\nControlMode=abc\r\nPrefixIfInsertDate= my:base*1 \r\n"
                           "[Time-Exec]\r\ntime3= 25:99 \r\n[ACTION]\r\nDateLastExec= ... \r\n"));
    EXPECT_EQ(Cp1251ToUtf8(ReadComment(path)), "Склад");
    EXPECT_EQ(ReadPrmFile(path), "/x/a b.prm");
    EXPECT_TRUE(ReadActive(path));
    EXPECT_EQ(ReadControlMode(path), 0);
    EXPECT_EQ(ReadPrefix(path), "my_base_1");
    EXPECT_EQ(ReadInitString(path), "/D /N /P");
    EXPECT_TRUE(ReadInsertDate(path));
    EXPECT_EQ(ReadTime(path, 3), "25:99");
    EXPECT_EQ(ReadTime(path, 4), "");
    EXPECT_EQ(ReadDateLastExec(path), "...");
}

TEST(TaskProfileReaders, GiveTheDefaultsForAMissingFile) {
    TempFolder folder;
    const std::string path = folder / "none.ini";
    EXPECT_EQ(ReadComment(path), "");
    EXPECT_EQ(ReadInitString(path), "/D /N /P");
    EXPECT_EQ(ReadPrmFile(path), "");
    EXPECT_FALSE(ReadActive(path));
    EXPECT_TRUE(ReadInsertDate(path));
    EXPECT_EQ(ReadPrefix(path), "_");
    EXPECT_EQ(ReadControlMode(path), 0);
    EXPECT_EQ(TimeKey(7), "Time7");
}

TEST(TaskProfileReaders, JudgeYesNoWords) {
    TempFolder folder;
    const std::string path = folder / "p.ini";
    struct Case {
        const char* stored;  // nullptr: no key
        bool active, insertDate;
    };
    const Case cases[] = {{nullptr, false, true}, {"", true, true},   {"1", true, true},
                          {"YeS", true, true},    {"Да", true, true}, {"0", false, false},
                          {"2", false, false},    {"N", false, false}};
    for (const auto& c : cases) {
        std::string text = "[COMMON]\r\n";
        if (c.stored)
            text +=
                std::string("Active=") + c.stored + "\r\nInsertDateInFileName=" + c.stored + "\r\n";
        WriteFile(path, Utf8ToCp1251(text));
        EXPECT_EQ(ReadActive(path), c.active) << (c.stored ? c.stored : "<none>");
        EXPECT_EQ(ReadInsertDate(path), c.insertDate) << (c.stored ? c.stored : "<none>");
    }
}

TEST(WriteWholeProfile, WritesEveryKeyInItsOrderAndForm) {
    TempFolder folder;
    const std::string path = folder / "Buh.ini";
    ProfileValues v;
    v.comment = Ru(" Бухгалтерия, основная база ");
    v.initString = "/D /N /P";
    v.prmFile = " \"/prog/PRM/Buh.prm\" ";
    v.active = true;
    v.insertDate = true;
    v.prefix = "Buh_";
    v.controlMode = 0;
    v.times = {"22:30", "22:30", "", "22:30", "22:30", "03:00", ""};
    v.commandLine = CommandLinePreview("/opt/1cv7s", "/D /N /P", "/prog/PRM/Buh.prm");
    v.dateLastExec = "27.03.2003";
    WriteWholeProfile(path, v);
    EXPECT_EQ(
        Cp1251ToUtf8(ReadFile(path)),
        "[COMMON]\r\nComment=Бухгалтерия, основная база\r\nINI-string=/D /N /P\r\n"
        "PRM-file=\"/prog/PRM/Buh.prm\"\r\nActive=1\r\nInsertDateInFileName=1\r\n"
        "PrefixIfInsertDate=Buh_\r\nControlMode=0\r\n"
        "[TIME-EXEC]\r\nTime1=22:30\r\nTime2=22:30\r\nTime3=\r\nTime4=22:30\r\nTime5=22:30\r\n"
        "Time6=03:00\r\nTime7=\r\n"
        "[ACTION]\r\nCommandLine=\"/opt/1cv7s\" CONFIG /D /N /P /@\"/prog/PRM/Buh.prm\"\r\n"
        "DateLastExec=27.03.2003\r\n");
    EXPECT_EQ(ReadPrmFile(path), "/prog/PRM/Buh.prm");

    v.prmFile = "";
    v.prefix = " a b ";
    WriteWholeProfile(path, v);
    std::string stored;
    ASSERT_TRUE(IniLookup(ReadFile(path), "COMMON", "PrefixIfInsertDate", stored));
    EXPECT_EQ(stored, "a_b");
    EXPECT_EQ(ReadPrmFile(path), "");
}

TEST(CommandLinePreview, IsEmptyWithoutBothFieldsAndMasksThePassword) {
    EXPECT_EQ(CommandLinePreview("", "/D /N /P", "/a.prm"), "");
    EXPECT_EQ(CommandLinePreview("/c", "/D /N /P", ""), "");
    EXPECT_EQ(CommandLinePreview("/c", "/DC:\\b /NAdm /Ptop", "/a.prm"),
              "\"/c\" CONFIG /DC:\\b /NAdm /P**** /@\"/a.prm\"");
    EXPECT_EQ(CommandLinePreview("/c", "", "/a.prm"), "\"/c\" CONFIG  /@\"/a.prm\"");
    EXPECT_EQ(CommandLinePreview("/c", "/N\\\"Adm \"/Psec ret\"", "/a.prm"),
              "\"/c\" CONFIG /N\\\"Adm /P**** /@\"/a.prm\"");
}

}  // namespace
}  // namespace kelv::test

namespace kelv::test {
namespace {

using namespace kelv::profile;

TEST(ReadLaunchSettings, AgreesWithTheReaderOfEachKey) {
    TempFolder folder;
    const std::string path = folder / "p.ini";
    const char* const profiles[] = {
        "[common]\r\nINI-string=  /D\"c:\\b\" /Nx /P\"a b\"  \r\nprm-file= \"\" /x/a b.prm \" \r\n"
        "InsertDateInFileName=0\r\nControlMode=abc\r\nPrefixIfInsertDate= my:base*1 \r\n",
        "[COMMON]\r\nControlMode=\"5 \"\r\nInsertDateInFileName=да\r\nPrefixIfInsertDate=\r\n",
        "[COMMON]\r\nControlMode=\" 7\"\r\nInsertDateInFileName=\r\nINI-string=\r\n",
        "[COMMON]\r\nControlMode=$1F\r\nInsertDateInFileName=TRUE\r\nControlMode=3\r\n",
        "[COMMON]\r\nControlMode=0x1F \r\n[COMMON]\r\nPRM-file=late.prm\r\n",
        "ControlMode=2\r\n[OTHER]\r\nINI-string=/X\r\n",
        "",
        nullptr,  // no file at all
    };
    for (const char* text : profiles) {
        std::filesystem::remove(path);
        if (text) WriteFile(path, Utf8ToCp1251(text));
        const LaunchSettings settings = ReadLaunchSettings(path);
        const std::string shown = text ? text : "<none>";
        EXPECT_EQ(settings.initString, ReadInitString(path)) << shown;
        EXPECT_EQ(settings.prmFile, ReadPrmFile(path)) << shown;
        EXPECT_EQ(settings.insertDate, ReadInsertDate(path)) << shown;
        EXPECT_EQ(settings.prefix, settings.insertDate ? ReadPrefix(path) : "") << shown;
        EXPECT_EQ(settings.controlMode, ReadControlMode(path)) << shown;
        EXPECT_EQ(settings.state, text ? IniFileState::Read : IniFileState::Missing) << shown;
    }
}

TEST(ReadLaunchSettings, TellsAProfileOverTheBound) {
    TempFolder folder;
    const std::string path = folder / "p.ini";
    WriteFile(path, "[COMMON]\r\nControlMode=2\r\n" + std::string(kIniFileLimit, ';'));
    const LaunchSettings settings = ReadLaunchSettings(path);
    EXPECT_EQ(settings.state, IniFileState::TooLarge);
    EXPECT_EQ(settings.controlMode, 0);
    EXPECT_TRUE(ProfileSnapshot(path).TooLarge());
    EXPECT_FALSE(ProfileSnapshot(path).Readable());
}

TEST(IsProfileFileName, TakesANameEndingInIniInAnyCase) {
    EXPECT_TRUE(IsProfileFileName("base1.ini"));
    EXPECT_TRUE(IsProfileFileName("BASE.INI"));
    EXPECT_TRUE(IsProfileFileName(Ru("Склад.Ini")));
    EXPECT_FALSE(IsProfileFileName(".ini"));
    EXPECT_FALSE(IsProfileFileName("base.ini.bak"));
    EXPECT_FALSE(IsProfileFileName("base.txt"));
    EXPECT_FALSE(IsProfileFileName("ini"));
}

}  // namespace
}  // namespace kelv::test
