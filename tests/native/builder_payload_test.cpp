// What a build takes from the payload folder: never its own files, never
// an output in the place of an input, and a word about what it passes over.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "builder_support.h"

using namespace builder_test;
namespace fs = std::filesystem;

namespace {

bool has_message(const std::vector<std::string>& messages, const std::string& prefix,
                 const std::string& part) {
  for (const std::string& m : messages)
    if (m.rfind(prefix, 0) == 0 && m.find(part) != std::string::npos) return true;
  return false;
}

std::string listing(const std::vector<std::string>& messages) {
  std::string s;
  for (const std::string& m : messages) s += m + "\n";
  return s;
}

bool partial_files_below(const std::string& dir) {
  for (const auto& e : fs::recursive_directory_iterator(dir))
    if (e.path().string().find("partial") != std::string::npos) return true;
  return false;
}

}  // namespace

// A first project packs "**" of its own folder: the project file, the
// earlier setup, its volumes and partial files stay out, so every rebuild
// gives the bytes of the first.
TEST(BuilderPayload, RebuildsPackWhatTheFirstBuildPacked) {
  struct Case {
    const char* what;
    const char* build;
    bool spanned;
  } cases[] = {
      {"setup file alone", "", false},
      {"with volume files", "[build]\nfirst_part_max = 30000\nvolume_max = 20000\n", true},
  };
  for (const Case& c : cases) {
    TempDir dir;
    write_file(dir / "a.bin", noise(60000, 1));
    const std::string toml =
        std::string("[product]\nname = \"X\"\n") + c.build + "[[files]]\nsource = \"**\"\n";
    Built first = build_project(dir, toml);
    ASSERT_TRUE(first.ok) << c.what << ": " << first.all_errors();
    ASSERT_EQ(!first.summary.volumes.empty(), c.spanned) << c.what;
    EXPECT_EQ(first.summary.files, 3u)
        << c.what << ": a.bin and the stand-ins of engine and uninstaller";
    EXPECT_TRUE(has_message(
        first.warnings,
        dir / "project.toml: build.payload is not set: packing the project folder " + dir.path(),
        ""))
        << c.what << ":\n"
        << listing(first.warnings);
    EXPECT_EQ(first.summary.payload, dir.path()) << c.what;
    Bytes setup = read_bytes(dir / "setup.exe");
    std::vector<Bytes> volumes;
    for (const std::string& v : first.summary.volumes) volumes.push_back(read_bytes(v));
    write_file(dir / "setup.exe.orvex-partial", std::string("left by a build that was stopped"));

    Built again = build_project(dir, toml);
    ASSERT_TRUE(again.ok) << c.what << ": " << again.all_errors();
    EXPECT_EQ(again.summary.files, 3u) << c.what;
    EXPECT_EQ(read_bytes(dir / "setup.exe"), setup) << c.what;
    ASSERT_EQ(again.summary.volumes.size(), volumes.size()) << c.what;
    for (size_t k = 0; k < volumes.size(); ++k)
      EXPECT_EQ(read_bytes(again.summary.volumes[k]), volumes[k]) << c.what;
  }
}

// An output whose place a payload file holds is refused before anything is
// written, under either name of a link, for the setup file and the volumes.
TEST(BuilderPayload, OutputNeverReplacesAPayloadFile) {
  struct Case {
    const char* what;
    std::string build;   // [build] keys
    std::string output;  // -o, relative to the project folder
    const char* victim;  // the payload file in the way
    std::string expected;
  } cases[] = {
      {"--output over a file", "", "payload/bin/app.exe", "payload/bin/app.exe",
       "project.toml: --output: the setup file"},
      {"build.output over a file", "output = \"payload/bin/app.exe\"\n", "", "payload/bin/app.exe",
       "project.toml:5:10: build.output: the setup file"},
      {"over a link to a file", "", "payload/link.exe", "payload/link.exe",
       "project.toml: --output: the setup file"},
      {"a volume file over a file", "first_part_max = 30000\nvolume_max = 20000\n",
       "payload/data.exe", "payload/data.D02", "project.toml: --output: the volume file"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    write_file(dir / "payload/bin/app.exe", std::string("MZ the product"));
    write_file(dir / "payload/big.bin", noise(60000, 2));
    write_file(dir / "payload/data.D02", std::string("the user's own file, not a volume"));
    fs::create_symlink("bin/app.exe", dir / "payload/link.exe");
    Bytes before = read_bytes(dir / c.victim);
    Built b = build_project(dir,
                            "[product]\nname = \"X\"\n[build]\npayload = \"payload\"\n" + c.build +
                                "[[files]]\nsource = \"**\"\n",
                            0, c.output.empty() ? "" : dir / c.output);
    EXPECT_FALSE(b.ok) << c.what;
    EXPECT_TRUE(has_message(b.errors, dir / c.expected,
                            "would overwrite the payload file " + dir / c.victim))
        << c.what << ":\n"
        << b.all_errors();
    EXPECT_EQ(read_bytes(dir / c.victim), before) << c.what;
    EXPECT_TRUE(fs::is_symlink(dir / "payload/link.exe")) << c.what;
    EXPECT_FALSE(fs::exists(dir / "payload/data.exe")) << c.what;
    EXPECT_FALSE(fs::exists(dir / "payload/data.D01")) << c.what;
    EXPECT_FALSE(partial_files_below(dir.path())) << c.what;
  }
}

// Warnings of builds that succeed, each naming the file and where it can.
TEST(BuilderPayload, WarningsNameFileAndLine) {
  struct Case {
    const char* what;
    std::string files;
    std::string expected;  // after "project.toml"
  } cases[] = {
      {"no file rules", "", ": the project has no [[files]]: setup.exe installs no files"},
      {"FIFO", "[[files]]\nsource = \"*\"\n",
       ":7:10: files[0].source: skipped pipe: a FIFO (named pipe), not a regular file"},
      {"link to a device", "[[files]]\nsource = \"*\"\n",
       ":7:10: files[0].source: skipped null: a symbolic link to a character device, not a regular "
       "file"},
      {"dangling link", "[[files]]\nsource = \"*\"\n",
       ":7:10: files[0].source: skipped gone: a symbolic link to nothing"},
      {"shared file in the installation folder", "[[files]]\nsource = \"app.exe\"\nshared = true\n",
       ":8:10: files[0].shared: files of the installation folder are not counted under SharedDLLs"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    write_file(dir / "payload/app.exe", std::string("MZ"));
    ASSERT_EQ(mkfifo((dir / "payload/pipe").c_str(), 0600), 0);
    fs::create_symlink("/dev/null", dir / "payload/null");
    fs::create_symlink("nowhere", dir / "payload/gone");
    Built b =
        build_project(dir, "[product]\nname = \"X\"\n[build]\npayload = \"payload\"\n\n" + c.files);
    ASSERT_TRUE(b.ok) << c.what << ": " << b.all_errors();
    EXPECT_TRUE(has_message(b.warnings, dir / "project.toml" + c.expected, ""))
        << c.what << ":\n"
        << listing(b.warnings);
    EXPECT_EQ(b.summary.files, c.files.empty() ? 0u : 1u) << c.what;
  }
}

// A folder link the pattern names is followed while it stays inside the
// payload; one that leads out of it packs nothing from there.
TEST(BuilderPayload, FolderLinksOutOfThePayloadPackNothing) {
  struct Case {
    const char* what;
    std::string rule;
    bool ok;
    std::string expected;  // after "project.toml:7:10: files[0].source: "
    unsigned files;
  } cases[] = {
      {"a file named through the link", "source = \"outdir/secret.txt\"\n", false,
       "outdir/secret.txt lies in {dir}/outside, outside the payload folder", 0},
      {"the link named as a folder", "source = \"outdir\"\n", false,
       "outdir lies in {dir}/outside, outside the payload folder", 0},
      {"a wildcard through the link", "source = \"outdir/*\"\noptional = true\n", true,
       "skipped outdir/*: its folder outdir/ is a symbolic link to {dir}/outside, outside the "
       "payload folder",
       0},
      {"a link inside the payload", "source = \"inner/*\"\n", true, "", 1},
  };
  for (const Case& c : cases) {
    TempDir dir;
    write_file(dir / "outside/secret.txt", std::string("not the publisher's to pack"));
    write_file(dir / "payload/sub/inner.txt", std::string("packed"));
    fs::create_symlink("../outside", dir / "payload/outdir");
    fs::create_symlink("sub", dir / "payload/inner");
    Built b = build_project(
        dir, "[product]\nname = \"X\"\n[build]\npayload = \"payload\"\n\n[[files]]\n" + c.rule);
    EXPECT_EQ(b.ok, c.ok) << c.what << ": " << b.all_errors();
    std::string expected = c.expected;
    if (size_t at = expected.find("{dir}"); at != std::string::npos)
      expected.replace(at, 5, dir.path());
    if (!expected.empty()) {
      EXPECT_TRUE(has_message(c.ok ? b.warnings : b.errors,
                              dir / "project.toml:7:10: files[0].source: " + expected, ""))
          << c.what << ":\n"
          << b.all_errors() << listing(b.warnings);
    }
    if (c.ok) {
      EXPECT_EQ(b.summary.files, c.files) << c.what;
    }
  }
}

// A link planted under the name of a partial output is never written
// through, nor is the file it leads to created; a partial file left by an
// earlier build is replaced.
TEST(BuilderPayload, APlantedPartialFileIsNotWrittenThrough) {
  struct Case {
    const char* what;
    std::string build;
    const char* partial;
    const char* target;  // the link's target, relative to the project folder
    bool exists;         // the target is there before the build
  } cases[] = {
      {"setup file over a file", "", "setup.exe.orvex-partial", "victim.txt", true},
      {"setup file over nothing", "", "setup.exe.orvex-partial", "created.txt", false},
      {"volume file", "first_part_max = 30000\nvolume_max = 20000\n", "setup.D01.orvex-partial",
       "victim.txt", true},
  };
  const std::string own = "the user's own file";
  for (const Case& c : cases) {
    TempDir dir;
    write_file(dir / "payload/big.bin", noise(60000, 3));
    if (c.exists) write_file(dir / c.target, own);
    fs::create_symlink(dir / c.target, dir / c.partial);
    Built b = build_project(dir, "[product]\nname = \"X\"\n[build]\npayload = \"payload\"\n" +
                                     c.build + "[[files]]\nsource = \"*\"\n");
    EXPECT_FALSE(b.ok) << c.what;
    EXPECT_TRUE(has_message(
        b.errors, "", "cannot create " + dir / c.partial + ": a symbolic link is in its place"))
        << c.what << ":\n"
        << b.all_errors();
    if (c.exists) {
      Bytes after = read_bytes(dir / c.target);
      EXPECT_EQ(std::string(after.begin(), after.end()), own) << c.what;
    } else {
      EXPECT_FALSE(fs::exists(dir / c.target)) << c.what;
    }
    EXPECT_TRUE(fs::is_symlink(dir / c.partial)) << c.what;
    EXPECT_FALSE(fs::exists(dir / "setup.exe")) << c.what;
  }
}

// A project written on Windows, with backslashes between its folders,
// builds here the same bytes as the one written with slashes.
TEST(BuilderPayload, BackslashesSeparateFoldersLikeSlashes) {
  auto project = [](char sep) {
    std::string s =
        "[product]\nname = \"X\"\n[build]\npayload = \"in/payload\"\n"
        "output = \"out/setup.exe\"\n[[language]]\ncode = \"en\"\n"
        "licence_file = \"docs/licence.txt\"\n"
        "[[files]]\nsource = \"bin/**/*.dll\"\nexclude = [\"bin/old/*\"]\n"
        "[[files]]\nsource = \"data/readme.txt\"\n";
    if (sep == '\\')
      for (size_t at = 0; (at = s.find('/', at)) != std::string::npos; at += 2)
        s.replace(at, 1, "\\\\");
    return s;
  };
  Bytes setups[2];
  for (int k = 0; k < 2; ++k) {
    TempDir dir;
    write_file(dir / "in/payload/bin/a.dll", std::string("MZ a"));
    write_file(dir / "in/payload/bin/x/b.dll", std::string("MZ b"));
    write_file(dir / "in/payload/bin/old/c.dll", std::string("MZ c"));
    write_file(dir / "in/payload/data/readme.txt", std::string("read me"));
    write_file(dir / "docs/licence.txt", std::string("licence"));
    fs::create_directories(dir / "out");
    Built b = build_project(dir, project(k ? '\\' : '/'));
    ASSERT_TRUE(b.ok) << b.all_errors();
    EXPECT_EQ(b.summary.files, 3u);
    setups[k] = read_bytes(dir / "out/setup.exe");
  }
  EXPECT_EQ(setups[0], setups[1]);
}
