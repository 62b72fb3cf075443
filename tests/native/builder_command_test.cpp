// The orvex-build command itself: exit codes, the JSON summary, the short
// form of build.
#include <gtest/gtest.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <sys/wait.h>

#include "builder_support.h"

using namespace builder_test;

namespace {

// Runs the command through the shell and returns its exit code, or -1 if it could not be started
// or did not exit normally. Standard error is discarded, so out holds standard output alone and
// can be parsed as JSON. The arguments are not quoted: a path with a space would be split.
int run(const std::string& args, std::string* out) {
  std::string cmd = std::string(ORVEX_BUILD_PROGRAM) + " " + args + " 2>/dev/null";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return -1;
  char buf[4096];
  size_t n;
  out->clear();
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out->append(buf, n);
  // pclose waits for the command and returns a wait status, from which the exit code still has to
  // be extracted.
  int status = pclose(p);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

// The codes told apart are 0 for success, 1 for a project that cannot be built and 2 for a wrong
// command line. The good project uses the short form, the bad one spells out build.
TEST(BuilderCommand, ExitCodesAndJsonSummary) {
  TempDir dir;
  write_file(dir / "a.txt", std::string("a"));
  write_file(dir / "b.txt", std::string("a"));
  std::string stub = write_stub(dir);
  write_file(dir / "good.toml",
             std::string("[product]\nname = \"G\"\n[[files]]\nsource = \"*.txt\"\n"));
  // The unknown key stands at the start of the third line, hence the 3:1 in the error expected
  // below.
  write_file(dir / "bad.toml", std::string("[product]\nname = \"G\"\ncolour = 1\n"));
  std::string out;
  // The slash binds tighter than the plus, so the folder is joined to the file name and its
  // options first, and the stub's path is appended after that.
  ASSERT_EQ(run(dir / "good.toml --stub " + stub + " --json", &out), 0);
  nlohmann::json j = nlohmann::json::parse(out);
  EXPECT_TRUE(j["ok"].get<bool>());
  EXPECT_EQ(j["files"], 2);
  EXPECT_EQ(j["entries"], 2) << "the two equal files once, and the uninstaller's texts";
  EXPECT_EQ(j["output"], dir / "setup.exe");
  EXPECT_EQ(j["payload"], dir.path());
  ASSERT_EQ(j["warnings"].size(), 1u) << out;
  EXPECT_NE(j["warnings"][0].get<std::string>().find(
                "build.payload is not set: packing the project folder"),
            std::string::npos);
  EXPECT_EQ(run("verify -q " + dir / "setup.exe", &out), 0);
  EXPECT_EQ(run("inspect --json " + dir / "setup.exe", &out), 0);
  EXPECT_EQ(nlohmann::json::parse(out)["languages"].size(), 1u);

  ASSERT_EQ(run("build " + dir / "bad.toml --stub " + stub + " --json", &out), 1);
  // The summary is written as JSON on failure too, with the errors in it.
  j = nlohmann::json::parse(out);
  EXPECT_FALSE(j["ok"].get<bool>());
  EXPECT_NE(j["errors"][0].get<std::string>().find("bad.toml:3:1: product.colour: unknown key"),
            std::string::npos)
      << out;
  EXPECT_EQ(run("inspect", &out), 2) << "a wrong command line";
  EXPECT_EQ(run("--help", &out), 0);
  EXPECT_NE(out.find("inspect"), std::string::npos);
  for (const char* help : {"--help", "build --help"}) {
    EXPECT_EQ(run(help, &out), 0);
    EXPECT_NE(out.find("\"The project file\" in the README"), std::string::npos) << help << out;
  }
}

// --payload takes the place of build.payload: the patterns match there.
TEST(BuilderCommand, PayloadFolderFromTheCommandLine) {
  TempDir dir;
  std::filesystem::create_directories(dir.path() + "/staged/bin");
  std::filesystem::create_directories(dir.path() + "/payload");
  write_file(dir / "staged/bin/a.txt", std::string("staged"));
  std::string stub = write_stub(dir);
  write_file(dir / "p.toml", std::string("[product]\nname = \"G\"\n[build]\npayload = \"payload\"\n"
                                         "[[files]]\nsource = \"bin/*.txt\"\n"));
  std::string out;
  ASSERT_EQ(run(dir / "p.toml --stub " + stub + " --json --payload " + dir / "staged", &out), 0);
  nlohmann::json j = nlohmann::json::parse(out);
  EXPECT_EQ(j["payload"], dir / "staged");
  EXPECT_EQ(j["files"], 1);
  // With a missing folder the build fails instead of falling back on build.payload, and the error
  // names the option, not the project's key.
  EXPECT_EQ(run(dir / "p.toml --stub " + stub + " --json --payload " + dir / "missing", &out), 1);
  EXPECT_NE(nlohmann::json::parse(out)["errors"][0].get<std::string>().find(
                "--payload: the payload folder"),
            std::string::npos)
      << out;
}
