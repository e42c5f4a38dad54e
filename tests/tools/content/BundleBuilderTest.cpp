/*
 * Exercises the bundle builder both in process and through the content tool, run as a separate
 * program. The in-process cases write into a temporary folder and read the files back, or check
 * that a refused write returns false and is kept in errors(). The tool cases judge a run by its
 * exit code and error output, then by the Info.plist it leaves. Some expected values there come
 * from constants of the fakes, so that a bundle and the fakes it talks to cannot drift apart
 * unnoticed.
 */
#include "content/BundleBuilder.h"
#include "content/demo/DemoBundle.h"
#include "peers/BackendFake.h"
#include "peers/PeerPorts.h"
#include "support/BuildPaths.h"

#include "platform/foundation/PropertyList.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using content::BundleBuilder;
using testsupport::TempDir;

TEST(BundleBuilderTest, ResourcesAreWrittenUnderTheirTableNames) {
    TempDir source, out;
    BundleBuilder bundle(source.path(), out.path());

    // writeResource turns the id 200 into a file name under res, while writeFile takes a path
    // relative to the bundle. The test creates neither res nor de.lproj beforehand.
    EXPECT_TRUE(bundle.writeResource(200, std::string_view("levels")));
    EXPECT_TRUE(bundle.writeFile("de.lproj/strings_generic.bin", std::string_view("texts")));
    EXPECT_EQ(testsupport::readFile(out.file("res/level_data.bin")), "levels");
    EXPECT_EQ(testsupport::readFile(out.file("de.lproj/strings_generic.bin")), "texts");
    EXPECT_TRUE(bundle.errors().empty());
}

TEST(BundleBuilderTest, BadIdsAndPathsOutsideTheBundleAreErrors) {
    TempDir source, out;
    BundleBuilder bundle(source.path(), out.path());

    EXPECT_FALSE(bundle.writeResource(465, std::string_view("x")));
    EXPECT_FALSE(bundle.writeResource(-1, std::string_view("x")));
    EXPECT_FALSE(bundle.writeFile("../escaped.bin", std::string_view("x")));
    EXPECT_FALSE(bundle.writeFile("/tmp/absolute.bin", std::string_view("x")));
    EXPECT_FALSE(bundle.copyResource(200, source.file("missing.bin")));
    // Errors add up instead of stopping at the first: five refused calls leave five entries.
    EXPECT_EQ(bundle.errors().size(), 5u);
    // A false result alone would not prove that nothing was written, so look where
    // "../escaped.bin" would have landed, in the parent of the output folder.
    EXPECT_FALSE(
        std::filesystem::exists(std::filesystem::path(out.path()).parent_path() / "escaped.bin"));
}

TEST(BundleBuilderTest, TheToolBuildsTheDemoBundleTheHostReads) {
    TempDir out;
    std::string const bundle = out.file("bundle");
    // An assertion, because all checks below read what the tool wrote; on failure its own error
    // output explains why.
    ASSERT_EQ(testsupport::runProgram(testsupport::contentToolProgram(),
                                      {"build", testsupport::demoSourcesFolder(), bundle},
                                      out.file("out.txt"), out.file("errors.txt")),
              0)
        << testsupport::readFile(out.file("errors.txt"));

    std::optional<platform::Value> info = platform::readPropertyList(bundle + "/Info.plist");
    ASSERT_TRUE(info.has_value());
    platform::Value const* api = info->find("EAGLRenderingAPI");
    ASSERT_NE(api, nullptr);
    ASSERT_NE(api->asString(), nullptr);
    EXPECT_EQ(*api->asString(), "OpenGLES2");
    // The SDK starts only on a three-part version; it talks to the fakes of make run, whose
    // director hands out the ids of the bundle's "qk" schemes.
    EXPECT_EQ(*info->find("CFBundleVersion"), platform::Value("1.0.0"));
    EXPECT_EQ(*info->find("ServerEnvironment"), platform::Value("dev"));
    EXPECT_EQ(*info->find("CFBundleIdentifier"), platform::Value("org.skyvault.demo"));
    platform::Value const* types = info->find("CFBundleURLTypes");
    ASSERT_TRUE(types && types->asArray() && !types->asArray()->empty());
    platform::Value schemes = platform::Value::array();
    schemes.append("qk" + std::to_string(peers::BackendFake::PRODUCT_ID));
    schemes.append("qk" + std::to_string(peers::BackendFake::SELL_ID));
    EXPECT_EQ(*types->asArray()->front().find("CFBundleURLSchemes"), schemes);
    // `make run` starts the leaderboard fake on its fixed port; the game finds it there.
    platform::Value const* service = info->find("PylonURL");
    ASSERT_NE(service, nullptr);
    ASSERT_NE(service->asString(), nullptr);
    EXPECT_EQ(*service->asString(), "http://127.0.0.1:" + std::to_string(peers::LEADERBOARD_PORT));
}

TEST(BundleBuilderTest, TheToolReportsMissingSources) {
    TempDir out;
    // The folder no-sources is not created here, so the tool must exit with 1 and name info.json
    // in its error output.
    EXPECT_EQ(testsupport::runProgram(testsupport::contentToolProgram(),
                                      {"build", out.file("no-sources"), out.file("bundle")},
                                      out.file("out.txt"), out.file("errors.txt")),
              1);
    EXPECT_NE(testsupport::readFile(out.file("errors.txt")).find("info.json"), std::string::npos);
}

}  // namespace
