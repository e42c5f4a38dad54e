/*
 * Checks how game file names become real paths and how the streams behind them read and save. A
 * resource name is looked up in the documents folder before the bundle, while output streams write
 * to documents, so a save hides the shipped file of the same name. A save becomes visible when its
 * stream is closed or its last reference goes, which is why the tests write inside inner scopes
 * and read afterwards. The folders, the preferred language and the failed-save count are
 * process-wide state that tests set or compare against an earlier value.
 */
#include "microedition/DataInputStream.h"
#include "microedition/DataOutputStream.h"
#include "microedition/iphone/File.h"
#include "microedition/iphone/FileInputStreamIPhone.h"
#include "microedition/iphone/FileOutputStreamIPhone.h"
#include "platform/foundation/Locale.h"
#include "support/GameFolders.h"
#include "support/Strings.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <iterator>

using midp::File;
using midp::ReferenceCountedPointer;
using midp::String;
using testsupport::readFile;
using testsupport::str;
using testsupport::text;

namespace {

// Reads the whole stream as text; "<null>" for a missing stream.
std::string slurp(midp::InputStream* stream) {
    if (!stream) return "<null>";
    // The streams come back as raw pointers, so holding one here frees it when the function
    // returns. Callers must not use the stream again.
    ReferenceCountedPointer<midp::InputStream> hold(stream);
    std::string out;
    // The result is compared as an int before it is narrowed, because -1 marks the end of the
    // stream.
    for (int c = stream->read(); c != -1; c = stream->read()) out += static_cast<char>(c);
    return out;
}

// How many files and folders sit directly in a folder.
int entriesIn(std::string const& folder) {
    // The iterator does not descend and skips the dot entries, so a folder counts as one entry
    // whatever it holds.
    auto const entries = std::filesystem::directory_iterator(folder);
    return static_cast<int>(std::distance(begin(entries), end(entries)));
}

}  // namespace

TEST(File, NameAndParent) {
    // In "/a" the separator is at index 0 and in "x/file" at index 1, and both give "/" as the
    // parent. In "levels/one.bin" it is at index 6, and the parent is the text before it. With no
    // separator the parent is null.
    struct Case {
        char const* path;
        char const* parent;
        char const* name;
    } const cases[] = {
        {"/a", "/", "a"},
        {"x/file", "/", "file"},  // a one-letter folder
        {"levels/one.bin", "levels", "one.bin"},
        {"plain", "<null>", "plain"},
    };
    for (auto const& c : cases) {
        File file(str(c.path));
        EXPECT_EQ(text(file.getParent()), c.parent) << c.path;
        EXPECT_EQ(text(file.getName()), c.name) << c.path;
    }
    File noSeparator(str("same"));
    // Compared without text(), so this asks for the very same String object and not just equal
    // letters.
    EXPECT_EQ(noSeparator.getName(), noSeparator.getPath());
}

TEST(File, JoinsParentAndChildWithOneSeparator) {
    EXPECT_EQ(text(File(str("dir/"), str("f")).getPath()), "dir/f");
    EXPECT_EQ(text(File(str("dir"), str("f")).getPath()), "dir/f");
}

TEST(File, SaveFileOverridesBundleResource) {
    testsupport::GameFolders folders;
    folders.bundle().write("res/gopt.bin", "shipped");
    EXPECT_EQ(slurp(midp::Class::getResourceAsStream(str("gopt.bin"))), "shipped");

    midp::OutputStream* out = midp::OutputStream::getResourceAsStream(str("gopt.bin"));
    ASSERT_NE(out, nullptr);
    {
        // Dropping the last reference at the end of this block finishes the save. Read any
        // earlier, the documents folder would not yet have the new file.
        ReferenceCountedPointer<midp::OutputStream> hold(out);
        out->write("saved", 5);
    }
    // The bundle keeps the file under res, but the save goes directly into the documents folder
    // under the plain name.
    EXPECT_EQ(readFile(folders.documents().path() + "/gopt.bin"), "saved");
    EXPECT_EQ(slurp(midp::Class::getResourceAsStream(str("gopt.bin"))), "saved");
}

TEST(File, MissingResourceGivesNull) {
    testsupport::GameFolders folders;
    EXPECT_EQ(midp::Class::getResourceAsStream(str("nowhere.bin")), nullptr);
    EXPECT_EQ(File::getResFilename(str("nowhere.bin")), nullptr);
}

TEST(File, NamesCannotLeaveTheGameFolders) {
    testsupport::GameFolders folders;
    folders.bundle().write("secret.txt", "outside res");
    folders.bundle().write("res/ok.txt", "inside");
    // secret.txt really exists in the bundle, so a null result means that the name was refused,
    // not that the file was missing. The third name enters a folder first and then climbs two
    // levels, which a check of the first characters alone would let through.
    for (char const* name : {"../secret.txt", "/etc/passwd", "a/../../secret.txt", ".."}) {
        EXPECT_EQ(midp::Class::getResourceAsStream(str(name)), nullptr) << name;
        EXPECT_EQ(midp::OutputStream::getResourceAsStream(str(name)), nullptr) << name;
        EXPECT_EQ(File::getLocalizedFilename(str(name), nullptr), nullptr) << name;
    }
    // The locale becomes part of a folder name, so it has to pass the same check as the file name.
    EXPECT_EQ(File::getLocalizedFilename(str("ok.txt"), str("../x")), nullptr);
    // The length counts 6 characters, the zero and 4 more, 11 in all; without it the text would
    // end at the zero. A C file call would also stop there and find ok.txt, so the name must be
    // refused before it gets that far.
    std::string const withNul("ok.txt\0../x", 11);
    EXPECT_EQ(midp::Class::getResourceAsStream(new String(std::u16string(withNul.begin(), withNul.end()))),
              nullptr);
    // Shows that the refusals above do not come from a lookup that fails for every name.
    EXPECT_EQ(slurp(midp::Class::getResourceAsStream(str("ok.txt"))), "inside");
}

TEST(File, LocalizedLookupOrder) {
    testsupport::GameFolders folders;
    auto const& bundle = folders.bundle();
    auto const& documents = folders.documents();
    std::string const name = "text/strings_hdr.bin";

    // Each step adds a file that outranks the earlier ones and removes none, so the steps run from
    // the weakest place to the strongest. Note that a plain file in documents beats even the
    // bundle's file for the right language.
    bundle.write("text/strings_hdr.bin", "bundle");
    EXPECT_EQ(readFile(text(File::getLocalizedFilename(str(name), str("fr")))), "bundle");
    bundle.write("res/text/strings_hdr.bin", "res");
    EXPECT_EQ(readFile(text(File::getLocalizedFilename(str(name), str("fr")))), "res");
    bundle.write("res/text/fr.lproj/strings_hdr.bin", "res-fr");
    EXPECT_EQ(readFile(text(File::getLocalizedFilename(str(name), str("fr")))), "res-fr");
    documents.write("text/strings_hdr.bin", "documents");
    EXPECT_EQ(readFile(text(File::getLocalizedFilename(str(name), str("fr")))), "documents");
    documents.write("text/fr.lproj/strings_hdr.bin", "documents-fr");
    EXPECT_EQ(readFile(text(File::getLocalizedFilename(str(name), str("fr")))), "documents-fr");
    // Without a locale the language folders are passed over.
    EXPECT_EQ(readFile(text(File::getLocalizedFilename(str(name), nullptr))), "documents");
}

TEST(File, BundleLookupFindsPreferredLanguageFolder) {
    testsupport::GameFolders folders;
    platform::setPreferredLanguage("ja");
    folders.bundle().write("res/ja.lproj/title.png", "ja");
    EXPECT_EQ(slurp(midp::Class::getResourceAsStream(str("title.png"))), "ja");
    // The preferred language belongs to the process, so it is set again here to keep "ja" out of
    // later tests.
    platform::setPreferredLanguage("");
}

TEST(FileInputStream, ByteReadsSeeksAndEndOfFile) {
    testsupport::TempDir dir;
    std::string const path = dir.write("three.bin", "\x01\x02\x03");
    ReferenceCountedPointer<midp::FileInputStreamIPhone> file(
        new midp::FileInputStreamIPhone(str(path)));
    ASSERT_TRUE(file->loadSuccessful());
    EXPECT_EQ(file->size(), 3);

    EXPECT_TRUE(file->seek(0, 2));  // to the exact end: the flag stays as it was
    EXPECT_EQ(file->available(), 0);
    // The result tells whether the requested position was reachable. The stream still moves, here
    // to the nearest valid position.
    EXPECT_FALSE(file->seek(-1, 0));  // clamps to 0
    EXPECT_EQ(file->getPosition(), 0);

    // The data stream reads through the same file object, so its reads move the position that the
    // file's own calls use below.
    midp::DataInputStream data(file);
    EXPECT_EQ(data.readByte(), 1);
    EXPECT_EQ(data.readByte(), 2);
    EXPECT_EQ(data.readByte(), 3);
    // Reading the last byte does not raise the flag; only the attempt to read beyond it does.
    EXPECT_FALSE(data.eofExceptionThrown());
    EXPECT_EQ(data.readByte(), -1);
    EXPECT_TRUE(data.eofExceptionThrown());

    EXPECT_TRUE(file->seek(1, 0));  // a position before the end clears the flag
    EXPECT_EQ(file->read(), 2);
    file->close();
    EXPECT_EQ(file->read(), -1);
}

TEST(FileInputStream, MissingOrOverlongPathFailsToOpen) {
    testsupport::TempDir dir;
    EXPECT_FALSE(ReferenceCountedPointer<midp::FileInputStreamIPhone>(
                     new midp::FileInputStreamIPhone(str(dir.path() + "/none")))
                     ->loadSuccessful());
    // A single name of 600 characters is longer than the 255 bytes that common file systems allow.
    std::string const longName = dir.path() + "/" + std::string(600, 'n');
    EXPECT_FALSE(ReferenceCountedPointer<midp::FileInputStreamIPhone>(
                     new midp::FileInputStreamIPhone(str(longName)))
                     ->loadSuccessful());
    // The path exists but is a folder. On some systems fopen succeeds on a folder for reading, so
    // a successful open alone would not prove that there is a file to read.
    EXPECT_FALSE(ReferenceCountedPointer<midp::FileInputStreamIPhone>(
                     new midp::FileInputStreamIPhone(str(dir.path())))
                     ->loadSuccessful());
}

TEST(FileOutputStream, OldFileSurvivesUntilClose) {
    testsupport::TempDir dir;
    std::string const path = dir.write("save.bin", "old");
    {
        ReferenceCountedPointer<midp::FileOutputStreamIPhone> out(
            new midp::FileOutputStreamIPhone(str(path)));
        ASSERT_TRUE(out->loadSuccessful());
        out->write("new contents", 12);
        EXPECT_EQ(out->getPosition(), 12);
        // Going back to the start overwrites in place: the next byte replaces the n and the other
        // 11 stay, giving "New contents".
        EXPECT_TRUE(out->seek(0, 0));
        out->write('N');
        // Mid-write (or after a crash here) the old file is still whole.
        EXPECT_EQ(readFile(path), "old");
        EXPECT_TRUE(out->close());
    }
    EXPECT_EQ(readFile(path), "New contents");
    // No temporary file is left beside it.
    EXPECT_EQ(entriesIn(dir.path()), 1);
}

TEST(FileOutputStream, CreatesMissingDocumentsFolder) {
    testsupport::GameFolders folders;
    // Neither deeper nor the Documents folder inside it exists yet, so opening the stream has to
    // create both levels.
    std::string const nested = folders.documents().path() + "/deeper/Documents";
    platform::setFolders({folders.bundle().path(), nested, folders.caches().path()});
    {
        ReferenceCountedPointer<midp::OutputStream> out(
            midp::OutputStream::getResourceAsStream(str("gamesett")));
        ASSERT_NE(out.get(), nullptr);
        midp::DataOutputStream data(out);
        data.writeInt(7);
    }
    // writeInt puts the highest byte first, so 7 becomes three zero bytes and a 7. The explicit
    // length is needed because the text begins with a zero byte.
    EXPECT_EQ(readFile(nested + "/gamesett"), std::string("\0\0\0\x07", 4));
}

TEST(FileOutputStream, FailedReplaceIsReportedAndLeavesNoTemporaryFile) {
    testsupport::TempDir dir;
    // A folder where the save file should go: the final rename cannot replace it.
    std::string const path = dir.write("taken/inside", "x");
    std::string const target = dir.path() + "/taken";
    // The count runs for the whole process and earlier tests may have raised it, so only the
    // difference is checked.
    uint64_t const failures = midp::FileOutputStreamIPhone::failedSaveCount();
    {
        ReferenceCountedPointer<midp::FileOutputStreamIPhone> out(
            new midp::FileOutputStreamIPhone(str(target)));
        // Opening succeeds because the data first goes to a temporary file; the folder in the way
        // matters only when close tries the replacement.
        ASSERT_TRUE(out->loadSuccessful());
        out->write("data", 4);
        EXPECT_FALSE(out->close());
    }
    EXPECT_EQ(readFile(path), "x");
    // Only the folder taken may remain. A temporary file left behind would make it 2.
    EXPECT_EQ(entriesIn(dir.path()), 1);
    EXPECT_EQ(midp::FileOutputStreamIPhone::failedSaveCount(), failures + 1);
}

TEST(FileOutputStream, ADocumentsFolderThatCannotHoldFilesCountsAFailedSave) {
    testsupport::GameFolders folders;
    // A file where the folder should be: no one, not even root, can create files under it.
    std::string const blocker = folders.documents().write("blocker", "x");
    platform::setFolders(
        {folders.bundle().path(), blocker + "/Documents", folders.caches().path()});
    uint64_t failures = midp::FileOutputStreamIPhone::failedSaveCount();
    EXPECT_EQ(midp::OutputStream::getResourceAsStream(str("gamesett")), nullptr);
    // A save that cannot even be opened gives a null stream, so there is no close to report the
    // failure, and the count must go up at this point. The increment keeps the expected total in
    // step for the checks below.
    EXPECT_EQ(midp::FileOutputStreamIPhone::failedSaveCount(), ++failures);
    // A read-only folder refuses it too, for anyone but root (whom permissions do not stop).
    if (::geteuid() != 0) {
        std::string const readOnly = folders.documents().path() + "/readonly";
        std::filesystem::create_directory(readOnly);
        std::filesystem::permissions(
            readOnly, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
        platform::setFolders({folders.bundle().path(), readOnly, folders.caches().path()});
        EXPECT_EQ(midp::OutputStream::getResourceAsStream(str("gamesett")), nullptr);
        EXPECT_EQ(midp::FileOutputStreamIPhone::failedSaveCount(), ++failures);
        std::filesystem::permissions(readOnly, std::filesystem::perms::owner_all);
    }
    // A save that works counts nothing.
    platform::setFolders(
        {folders.bundle().path(), folders.documents().path(), folders.caches().path()});
    ReferenceCountedPointer<midp::OutputStream> out(
        midp::OutputStream::getResourceAsStream(str("gamesett")));
    ASSERT_NE(out.get(), nullptr);
    // Closed by hand because the destructor could not hand back the result.
    EXPECT_TRUE(out->close());
    EXPECT_EQ(midp::FileOutputStreamIPhone::failedSaveCount(), failures);
}
