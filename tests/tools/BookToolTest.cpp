// lumbrel-book run as a process on books in a fresh folder, as a person or a script runs it.

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "store/BookLock.h"
#include "tests/platform/TestFiles.h"
#include "tests/store/StoreFixture.h"

namespace lumbrel::testing {
namespace {

// The damaged-book table initialises this struct by position, as {status, out, err}. Both streams
// are strings, so changing their order here would still compile and would compare the wrong ones.
struct ToolRun {
  int status = -1;  // the exit status; -1 when the tool did not exit (it crashed)
  std::string out;
  std::string err;
};

// A record block with only Name filled: the name, its zero byte and 21 more zero bytes.
std::string NameBlock(const std::string& name) {
  // A record is 21 zero-ended fields and one final byte, so the 22 zeros are the name's own end,
  // 20 empty fields and the final byte. NameBlock("Ann") is 3 + 22 = 25 bytes, which is why the
  // index entries below give size 25 and a second block starts at offset 25.
  return name + std::string(22, '\0');
}

// Modification time in nanoseconds, so that two writes within one second still differ: 2 s and 5
// ns give 2000000005. When stat fails, the zeroed struct makes the result 0.
std::int64_t StampOf(const std::string& path) {
  struct stat status {};
  ::stat(path.c_str(), &status);
  return static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
}

// stat follows symbolic links, so a link whose target is missing counts as absent, and a folder
// counts as present just as a file does.
bool Exists(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0;
}

// Counts line ends, not pieces of text: a message without its final newline gives 0. Asking for
// exactly 1 therefore checks both that the error line is ended and that no argument quoted in it
// broke it in two.
int LineCount(const std::string& text) {
  return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

class BookToolTest : public ::testing::Test {
 protected:
  // GoogleTest calls this before it destroys the fixture, so the work folder still exists when it
  // is listed. The check thus covers each test of the suite, those that expect the tool to fail
  // included.
  void TearDown() override {
    // Neither working files nor private copies stay behind in the temporary folder.
    EXPECT_EQ(folder_.WorkFiles(), std::vector<std::string>{});
  }

  // Runs lumbrel-book with words, its temporary folder in the test's folder, in an English
  // locale with the given code page.
  ToolRun Tool(const std::vector<std::string>& words, const std::string& codePage = "1252") {
    // Output goes to files because it is read after the wait for the child's end. A pipe nobody
    // empties would fill up and block the child on a long list, and waitpid would never return.
    // O_TRUNC keeps the output of an earlier run in the same test out of this one.
    const std::string outName = folder_ / "stdout";
    const std::string errName = folder_ / "stderr";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outName.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_addopen(&actions, 2, errName.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    // This is the child's whole environment, not an addition to the caller's: the locale, home
    // folder and data folder of whoever runs the tests do not reach the tool. A variable that the
    // tool comes to need has to be added here.
    std::vector<std::string> environment = {"TMPDIR=" + folder_.WorkFolder(), "LC_ALL=en_US.UTF-8",
                                            "LUMBREL_CODEPAGE=" + codePage,
                                            "XDG_DATA_HOME=" + (folder_ / "data")};
    // The program's path fills argv[0] and words start at argv[1], so an empty words runs the tool
    // with no arguments at all.
    std::vector<std::string> arguments = {LUMBREL_BOOK_PATH};
    arguments.insert(arguments.end(), words.begin(), words.end());
    // The result points into the strings' own buffers, hence the parameter by reference: a copy
    // would be gone on return. Neither arguments nor environment may change until posix_spawn has
    // returned. The closing null pointer is how the child finds the end of both arrays.
    auto pointers = [](std::vector<std::string>& strings) {
      std::vector<char*> result;
      for (std::string& s : strings) {
        result.push_back(s.data());
      }
      result.push_back(nullptr);
      return result;
    };
    std::vector<char*> argv = pointers(arguments);
    std::vector<char*> envp = pointers(environment);
    pid_t pid = -1;
    ToolRun run;
    // posix_spawn returns an error number rather than -1, so 0 is the test for success. When it
    // fails there is no child to wait for and run.status keeps its -1.
    if (posix_spawn(&pid, LUMBREL_BOOK_PATH, &actions, nullptr, argv.data(), envp.data()) == 0) {
      int status = 0;
      ::waitpid(pid, &status, 0);
      // An exit status lies between 0 and 255, so -1 cannot be mistaken for one. A tool ended by a
      // signal therefore fails each comparison with 0, 1 or 2.
      run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    run.out = ReadBytes(outName);
    run.err = ReadBytes(errName);
    return run;
  }

  // Runs a command that must work, and gives its output.
  std::string Done(const std::vector<std::string>& words, const std::string& codePage = "1252") {
    // EXPECT and not ASSERT, since GoogleTest's ASSERT macros work only in functions returning
    // void. After a failure the test goes on with whatever the tool printed. An empty error stream
    // is required too, so a command that succeeds with a warning fails here.
    ToolRun run = Tool(words, codePage);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    return run.out;
  }

  // Must stay declared before book_, whose initialiser uses it: members are initialised in the
  // order of their declaration. Constructing it also creates the work folder that Tool passes on
  // as TMPDIR.
  ScopedTempFolder folder_;
  const std::string book_ = folder_ / "book.RIR";
};

// In a filter, "<" leaves room for text before and ">" for text after. "<son" takes jackson, which
// ends in it, but not Sonia, which begins with it and goes on. "<o>" takes the three names with an
// o somewhere inside. Case plays no part in either the order or the match.
TEST_F(BookToolTest, AddedPeopleAreListedInKeyOrderAndFilteredLikeTheWindowsList) {
  for (const char* name : {"Sonia", "jackson", "Bob", "ann"}) {
    Done({"add", book_, name});
  }
  EXPECT_EQ(Done({"list", book_}), "ann\nBob\njackson\nSonia\n");
  EXPECT_EQ(Done({"list", book_, "--filter", "<son"}), "jackson\n");
  EXPECT_EQ(Done({"list", book_, "--filter", "<o>"}), "Bob\njackson\nSonia\n");
}

TEST_F(BookToolTest, AddingThePersonOfTheWorkedExampleWritesAPackedBookWithItsBlock) {
  Done({"add", book_, "Ann", "--HomePhone", "123", "--Notes", "hi"});
  const std::string block = Bytes({0x41, 0x6E, 0x6E, 0x00,                    // Ann
                                   0x00, 0x00, 0x00, 0x00, 0x00,              // fields 2 to 6
                                   0x31, 0x32, 0x33, 0x00,                    // 123
                                   0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // fields 8 to 20
                                   0x00, 0x00, 0x00, 0x00, 0x00, 0x00,        //
                                   0x68, 0x69, 0x00,                          // hi
                                   0x00});                                    // final byte
  // The entry gives offset 0 and size 30: 4 bytes for the name, 5 empty fields, 4 for the number,
  // 13 empty fields, 3 for the note and the final byte. Comparing the whole file also shows that
  // add leaves no bytes outside the record.
  EXPECT_EQ(ReadBytes(book_), StoredBookBytes(block, {{"Ann", 0, 30}}));
}

TEST_F(BookToolTest, ShowPrintsTheRecordForPeopleAndAsJson) {
  Done({"add", book_, "Zoë", "--Title", "Dr", "--HomePhone", "123", "--Notes",
        "say \"hi\" \\ \tthen\nbye é"});
  // The form for people leaves out empty fields and starts values at column 18, where later lines
  // of a note are indented to as well. ZOË finds Zoë, so case is ignored for accented letters too.
  EXPECT_EQ(Done({"show", book_, "ZOË"}),
            "Name:             Zoë\n"
            "HomePhone:        123\n"
            "Title:            Dr\n"
            "Notes:            say \"hi\" \\ \tthen\n"
            "                  bye é\n");
  // JSON gives all 21 fields in record order, empty ones included. It also shows what was stored:
  // the typed "\n" of the note has become CR LF, which the form for people prints as a plain line
  // break.
  EXPECT_EQ(Done({"show", book_, "zoë", "--json"}),
            "{\n"
            "  \"Name\": \"Zoë\",\n"
            "  \"HomeAddress1\": \"\",\n"
            "  \"HomeAddress2\": \"\",\n"
            "  \"HomeAddress3\": \"\",\n"
            "  \"HomeAddress4\": \"\",\n"
            "  \"HomeAddress5\": \"\",\n"
            "  \"HomePhone\": \"123\",\n"
            "  \"HomeFax\": \"\",\n"
            "  \"Title\": \"Dr\",\n"
            "  \"HomeEMail\": \"\",\n"
            "  \"HomeWeb\": \"\",\n"
            "  \"BusinessAddress1\": \"\",\n"
            "  \"BusinessAddress2\": \"\",\n"
            "  \"BusinessAddress3\": \"\",\n"
            "  \"BusinessAddress4\": \"\",\n"
            "  \"BusinessAddress5\": \"\",\n"
            "  \"BusinessPhone\": \"\",\n"
            "  \"BusinessFax\": \"\",\n"
            "  \"BusinessEMail\": \"\",\n"
            "  \"BusinessWeb\": \"\",\n"
            "  \"Notes\": \"say \\\"hi\\\" \\\\ \\tthen\\r\\nbye é\"\n"
            "}\n");
}

TEST_F(BookToolTest, FindPrintsThePeopleWhoMatchEveryWordAndTheirRecordsAsJson) {
  Done(
      {"add", book_, "Émile Zola", "--HomePhone", "01 45-26", "--BusinessAddress1", "Charpentier"});
  Done({"add", book_, "Emma Bovary", "--HomeEMail", "emma@yonville.fr"});
  Done({"add", book_, "Bob Anders", "--Notes", "met at\nthe yonville fair"});
  // A word matches without regard to case or accents, so "EM" finds Émile as well as Emma.
  EXPECT_EQ(Done({"find", book_, "EM"}), "Émile Zola\nEmma Bovary\n");
  EXPECT_EQ(Done({"find", book_, "yonville"}), "Bob Anders\nEmma Bovary\n");
  // The words may match in different fields: "zola" in the name, "4526" in the phone number "01
  // 45-26" with its separators passed over, and "charp" at the start of the business address.
  EXPECT_EQ(Done({"find", book_, "zola", "4526", "charp"}), "Émile Zola\n");
  // Finding nobody is a success, since Done demands status 0. With --json the output is still a
  // valid, empty array.
  EXPECT_EQ(Done({"find", book_, "nobody"}), "");
  EXPECT_EQ(Done({"find", book_, "nobody", "--json"}), "[]\n");
  const std::string json = Done({"find", book_, "--json", "bo"});
  EXPECT_EQ(json.rfind("[\n{\n  \"Name\": \"Bob Anders\",\n", 0), 0u) << json;
  EXPECT_NE(json.find("},\n{\n  \"Name\": \"Emma Bovary\",\n"), std::string::npos) << json;
  EXPECT_EQ(json.substr(json.size() - 4), "}\n]\n");
}

TEST_F(BookToolTest, ANewBookHoldsAnyScriptInUtf8ListedInCollationOrderUpToTheLimits) {
  for (const char* name : {"李小龍", "Дмитрий", "Zofia Łukasiewicz"}) {
    Done({"add", book_, name});
  }
  // The limit counts the line break as stored, not as typed: 996 + 2 + 2 = 1000 just fits. The
  // table of refused changes uses 997 letters, which makes 1001 although only 1000 characters were
  // typed.
  const std::string notes = std::string(996, 'x') + "\nyy";  // 1000 with the CR LF
  // Limits count characters, not bytes: this title has 5 characters in 15 bytes of UTF-8 and fits,
  // while the one with 6 is refused at the end of the test. The blanks around the name belong to
  // it and are needed to find the person again.
  Done({"add", book_, " Zoë ", "--Title", "李小龍李小", "--Notes", notes});
  const std::string stored = ReadBytes(book_);
  // The appended zero byte makes the search match up to the end of the field, so a name stored
  // with anything after it would not be found.
  EXPECT_NE(stored.find(std::string("Zofia \xC5\x81ukasiewicz") + '\0'), std::string::npos);
  EXPECT_NE(stored.find(std::string(" Zo\xC3\xAB ") + '\0'), std::string::npos);
  EXPECT_NE(stored.find(std::string(996, 'x') + "\r\nyy"), std::string::npos);
  EXPECT_EQ(Done({"list", book_}), " Zoë \nZofia Łukasiewicz\nДмитрий\n李小龍\n");
  EXPECT_NE(Done({"show", book_, " ZOË "}).find("Title:            李小龍李小\n"),
            std::string::npos);
  EXPECT_NE(Done({"show", book_, "дмитрий"}).find("Name:             Дмитрий\n"),
            std::string::npos);
  EXPECT_NE(Done({"check", book_}).find("\nencoding: UTF-8\n"), std::string::npos);
  EXPECT_EQ(Tool({"add", book_, "Ed", "--Title", "李小龍李小龍"}).status, 1);
}

// A book of the old program: Émile in code page 1252, with a note and a number.
std::string LegacyBook() {
  // After the name and its zero come 5 empty fields, the number, 14 zeros (the number's own end
  // and 13 empty fields), the note with its zero and the final byte: 5 + 1 + 5 + 5 + 14 + 4 + 1 +
  // 1 = 36 bytes. The block follows Ann's 25 bytes, hence offset 25 in the index. The index holds
  // keys in descending order, so Émile stands before Ann.
  const std::string emile = std::string("\xC9mile") + '\0' + std::string(5, '\0') + "01 45" +
                            std::string(14, '\0') + "caf\xE9" + '\0' + '\0';
  return BookBytes(NameBlock("Ann") + emile,
                   {{"\xC9mile", 25, static_cast<std::int32_t>(emile.size())}, {"Ann", 0, 25}});
}

TEST_F(BookToolTest, ALegacyBookIsReadAndWrittenBackInItsCodePageByteForByte) {
  WriteBytes(book_, LegacyBook());
  EXPECT_EQ(Done({"list", book_}), "Ann\nÉmile\n");
  EXPECT_NE(Done({"show", book_, "émile"}).find("Notes:            café\n"), std::string::npos);
  EXPECT_EQ(Done({"find", book_, "emi", "0145"}), "Émile\n");
  EXPECT_NE(Done({"check", book_}).find("\nencoding: code page 1252\n"), std::string::npos);
  // The number is changed and then put back. Getting the very same file again requires that both
  // rewrites keep the code page, the order of the blocks and the spelling of the name, and leave
  // no dead bytes, whatever case the name was typed in.
  Done({"set", book_, "ÉMILE", "--HomePhone", "9"});
  Done({"set", book_, "émile", "--HomePhone", "01 45"});
  EXPECT_EQ(ReadBytes(book_), LegacyBook());

  Done({"add", book_, "Zoë"});  // a letter of the code page
  EXPECT_NE(ReadBytes(book_).find(std::string("Zo\xEB") + '\0'), std::string::npos);
}

TEST_F(BookToolTest, ACharacterALegacyBookCannotHoldIsRefusedSayingHowToConvert) {
  WriteBytes(book_, LegacyBook());
  // One case puts the character in the name of a new person, the other in a field of an existing
  // one. Both must fail before anything is written, which the comparison of the file's bytes at
  // the end of the loop checks.
  for (const std::vector<std::string>& words : std::vector<std::vector<std::string>>{
           {"add", book_, "Zofia Łukasiewicz"}, {"set", book_, "Ann", "--Notes", "met Łukasz"}}) {
    SCOPED_TRACE(words[0]);
    ToolRun run = Tool(words);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("The character \"Ł\" cannot be stored in the book " + book_ +
                           ", which keeps its text in code page 1252"),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("lumbrel-book convert \"" + book_ + "\" --to utf-8"), std::string::npos)
        << run.err;
    EXPECT_EQ(LineCount(run.err), 1);
    EXPECT_EQ(ReadBytes(book_), LegacyBook());
  }
}

TEST_F(BookToolTest, SyncCountsOnlyThePeopleALegacyBookTookAndOffersTheOthersAgain) {
  WriteBytes(book_, LegacyBook());
  const std::string vdir = folder_ / "vdir";
  std::filesystem::create_directory(vdir);
  EXPECT_EQ(Done({"sync", book_, vdir}),
            "Book: 0 added, 0 changed, 0 deleted; folder: 2 written, 0 deleted\n");
  // This card's name has a letter that code page 1252 lacks, so the book cannot take the person.
  WriteBytes(vdir + "/zofia.vcf",
             "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:z\r\nFN:Zofia Łukasiewicz\r\nEND:VCARD\r\n");
  // The second run must report the same as the first. Were the refused card recorded as synced, it
  // would no longer be offered, or its absence from the book would look like a deletion. Done also
  // shows that such a person is reported on standard output and does not make the command fail.
  for (int run = 1; run <= 2; ++run) {
    SCOPED_TRACE(run);
    const std::string out = Done({"sync", book_, vdir});
    EXPECT_EQ(out.substr(0, out.find('\n')),
              "Book: 0 added, 0 changed, 0 deleted; folder: 0 written, 0 deleted");
    EXPECT_NE(out.find("\nZofia Łukasiewicz: The character \"Ł\" cannot be stored"),
              std::string::npos)
        << out;
    EXPECT_EQ(Done({"list", book_}), "Ann\nÉmile\n");
  }
}

TEST_F(BookToolTest, ConvertRewritesALegacyBookInUtf8KeepingEveryRecord) {
  WriteBytes(book_, LegacyBook());
  // Taken before the conversion and compared after it, so every field of the record with accents
  // must survive, not just the name that list shows.
  const std::string emile = Done({"show", book_, "Émile", "--json"});
  EXPECT_EQ(Done({"convert", book_, "--to", "UTF-8"}),
            book_ + ": 2 people converted from code page 1252 to UTF-8\n");
  EXPECT_EQ(Done({"list", book_}), "Ann\nÉmile\n");
  EXPECT_EQ(Done({"show", book_, "Émile", "--json"}), emile);
  EXPECT_NE(ReadBytes(book_).find(std::string("\xC3\x89mile") + '\0'), std::string::npos);
  EXPECT_NE(Done({"check", book_}).find("\nencoding: UTF-8\n"), std::string::npos);
  Done({"add", book_, "Zofia Łukasiewicz"});

  // Converting a second time succeeds but must not rewrite anything. A target other than UTF-8, or
  // none, is a wrong command line and exits with 2.
  const std::string utf8 = ReadBytes(book_);
  EXPECT_EQ(Done({"convert", book_, "--to", "utf-8"}), book_ + " is in UTF-8 already\n");
  EXPECT_EQ(ReadBytes(book_), utf8);
  EXPECT_EQ(Tool({"convert", book_, "--to", "latin1"}).status, 2);
  EXPECT_EQ(Tool({"convert", book_}).status, 2);
  // The working file stands beside the book and not in the temporary folder, so the check in
  // TearDown would not see it left behind.
  EXPECT_FALSE(Exists(folder_ / ".book.RIR.converting"));
}

// A writer that replaced the book while convert waited for it: its person is converted too,
// not lost under a copy of the book as it stood before.
TEST_F(BookToolTest, ConvertWaitsForAnotherWriterAndConvertsTheBookItLeaves) {
  WriteBytes(book_, LegacyBook());
  const std::string changed = folder_ / "changed.RIR";
  // The replacement is prepared before the lock is taken, because add on it runs the tool, and
  // only the rename is left for the thread to do.
  WriteBytes(changed, LegacyBook());
  Done({"add", changed, "Zed"});
  TBookLock writer(book_, std::chrono::milliseconds(0));
  ASSERT_TRUE(writer.Held());
  // The rename must come before the release: the other way round, convert could get the lock and
  // read the old book without Zed. The 300 ms give convert time to start and meet the held lock,
  // and stay well below the five seconds after which the tool gives up.
  std::thread finish([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    std::filesystem::rename(changed, book_);
    writer.Release();
  });
  const ToolRun convert = Tool({"convert", book_, "--to", "utf-8"});
  // Joined before the checks, because the thread uses writer, book_ and changed by reference, and
  // a std::thread destroyed while still joinable ends the program.
  finish.join();
  EXPECT_EQ(convert.status, 0) << convert.err;
  EXPECT_EQ(Done({"list", book_}), "Ann\nÉmile\nZed\n");
}

// A key holds at most 255 bytes; a longer name must not reach the person called by its start.
TEST_F(BookToolTest, ANameLongerThanAKeyIsNoneOfThePeople) {
  // The person comes in through import because add refuses names of more than 40 characters. The
  // name asked for has 259 bytes and agrees with this one in its first 255, so a lookup that cut
  // it to the key's length would find, change or delete the wrong person.
  const std::string longest(255, 'B');
  const std::string cards = folder_ / "long.vcf";
  WriteBytes(cards, "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:" + longest + "\r\nEND:VCARD\r\n");
  Done({"import", book_, cards});
  const std::string longer = longest + " Jr.";
  for (const char* command : {"show", "delete", "set"}) {
    SCOPED_TRACE(command);
    std::vector<std::string> words = {command, book_, longer};
    if (std::string(command) == "set") {
      // set needs at least one field; without it the command line would be wrong and the status 2
      // instead of the 1 expected here. The value is looked for again at the end, to show that it
      // did not reach the longest name.
      words.insert(words.end(), {"--HomePhone", "1"});
    }
    const ToolRun run = Tool(words);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("No entry for"), std::string::npos) << run.err;
  }
  EXPECT_EQ(Done({"list", book_}), longest + "\n");
  EXPECT_EQ(Done({"show", book_, longest, "--json"}).find("\"HomePhone\": \"1\""),
            std::string::npos);
}

TEST_F(BookToolTest, TheFilesItMakesArePrivateToTheirOwnerAndARewrittenBookKeepsItsBits) {
  // The child inherits this mask, which lets group and others read a file created with the usual
  // 0666. Finding 0600 is therefore the tool's own doing and not an effect of a strict mask where
  // the tests run.
  ScopedUmask mask(022);
  const std::string vcards = folder_ / "people.vcf";
  const std::string vdir = folder_ / "vdir";
  Done({"add", book_, "Ann Archer"});
  Done({"export", book_, "--output", vcards});
  Done({"export", book_, "--vdir", vdir});
  std::vector<std::string> made = {book_, vcards};
  for (const auto& entry : std::filesystem::directory_iterator(vdir)) {
    made.push_back(entry.path());
  }
  // The book, the exported file and one card for the one person. Without this check an empty
  // folder would let the loop pass while testing no card.
  ASSERT_EQ(made.size(), 3u);
  for (const std::string& path : made) {
    EXPECT_EQ(PermissionsOf(path), 0600u) << path;
  }

  // The bits are widened by hand, so that the rewrite done by the next add has something to keep:
  // a book simply created anew would come out as 0600.
  std::filesystem::permissions(book_, std::filesystem::perms(0644));
  Done({"add", book_, "Bob Baker"});
  EXPECT_EQ(PermissionsOf(book_), 0644u);
}

TEST_F(BookToolTest, SetChangesOnlyTheGivenFieldsAndKeepsTheName) {
  Done({"add", book_, "Ann", "--HomePhone", "123", "--Title", "Dr", "--HomeFax", "9"});
  // An empty value clears the field, so HomeFax disappears from what show prints, while Title,
  // which was not mentioned, stays. Typing ANN finds the person but does not rename her.
  Done({"set", book_, "ANN", "--HomePhone", "456", "--HomeFax", ""});
  EXPECT_EQ(Done({"show", book_, "ann"}),
            "Name:             Ann\n"
            "HomePhone:        456\n"
            "Title:            Dr\n");
  EXPECT_EQ(Done({"list", book_}), "Ann\n");
}

TEST_F(BookToolTest, DeleteRemovesOnlyThatPersonAndLeavesAPackedBook) {
  Done({"add", book_, "Ann"});
  Done({"add", book_, "Bob"});
  Done({"delete", book_, "BOB"});
  EXPECT_EQ(Done({"list", book_}), "Ann\n");
  // The file must equal that of a book that never held Bob: his record is dropped from the data
  // along with his index entry.
  EXPECT_EQ(ReadBytes(book_), StoredBookBytes(NameBlock("Ann"), {{"Ann", 0, 25}}));
}

TEST_F(BookToolTest, CheckCountsItemsAndDeadBytesAndPackDropsTheDeadBytes) {
  // Two live blocks after four dead bytes, the index ending with the end marker.
  std::string book =
      BookBytes("dead" + NameBlock("Bob") + NameBlock("Ann"), {{"Bob", 4, 25}, {"Ann", 29, 25}}) +
      '\0';
  // The length stands after 8 bytes of header, 54 of data (4 dead and two blocks of 25) and 4 more
  // bytes, so at offset 66. Two entries with three-letter keys take 36 bytes and the end marker
  // appended above makes 37; the length has to be raised to match.
  PutInt32(&book[8 + 54 + 4], 37);  // the index section's length, with the end marker
  WriteBytes(book_, book);
  // Dead bytes are the data that no entry points to: 54 - 2 * 25 = 4. Packing brings the data down
  // to 50.
  EXPECT_EQ(Done({"check", book_}), "items: 2\ndata bytes: 54\ndead bytes: 4\nencoding: UTF-8\n");
  Done({"pack", book_});
  EXPECT_EQ(Done({"check", book_}), "items: 2\ndata bytes: 50\ndead bytes: 0\nencoding: UTF-8\n");
  EXPECT_EQ(Done({"list", book_}), "Ann\nBob\n");
}

TEST_F(BookToolTest, RefusedChangesLeaveTheBookAsItWasWithTheReasonOnOneLine) {
  Done({"add", book_, "Ann"});
  const std::string before = ReadBytes(book_);
  struct Case {
    std::vector<std::string> words;
    std::string reason;
  };
  // The limits are tested one past their end: 41 characters for a name, 6 for a title. Each case
  // needs at least three words, as the trace below uses words[2].
  const Case cases[] = {
      {{"add", book_, "ANN"}, "Duplicate keys are not allowed"},
      {{"add", book_, ""}, "No address to add"},
      {{"add", book_, std::string(41, 'n')}, "Name is longer than 40 characters"},
      {{"add", book_, "Ed", "--Title", "Prof.x"}, "Title is longer than 5 characters"},
      {{"add", book_, "Ed", "--Notes", std::string(997, 'x') + "\nyy"},
       "Notes is longer than 1000 characters"},
      {{"add", book_, "Ed", "--HomePhone", "1\n2"}, "HomePhone must be a single line"},
      {{"add", book_, "\xffnn"}, "Name is not valid UTF-8"},
      {{"set", book_, "Ann", "--HomeFax", "1\xc3"}, "HomeFax is not valid UTF-8"},
      {{"delete", book_, "Ann\xe9"}, "The name is not valid UTF-8"},
      {{"set", book_, "Nobody", "--HomeFax", "1"}, "No entry for \"Nobody\""},
      {{"delete", book_, "Nobody"}, "No entry for \"Nobody\""},
      {{"show", book_, "Nobody"}, "No entry for \"Nobody\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.words[0] + " " + c.words[2]);
    ToolRun run = Tool(c.words);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
    EXPECT_EQ(LineCount(run.err), 1) << run.err;
    EXPECT_EQ(ReadBytes(book_), before);
  }
}

TEST_F(BookToolTest, ReadingABookLeavesItsFileUntouched) {
  Done({"add", book_, "Ann"});
  const std::string bytes = ReadBytes(book_);
  // The bytes alone would not show a file rewritten with the same contents; the modification time
  // does.
  const std::int64_t stamp = StampOf(book_);
  Done({"list", book_});
  Done({"show", book_, "Ann"});
  Done({"show", book_, "Ann", "--json"});
  Done({"check", book_});
  EXPECT_EQ(ReadBytes(book_), bytes);
  EXPECT_EQ(StampOf(book_), stamp);
}

TEST_F(BookToolTest, AFolderIsNoBookAndNothingIsMadeInIt) {
  const std::string folder = folder_ / "books";
  std::filesystem::create_directory(folder);
  std::filesystem::create_directory(folder + "/old.RIR");
  // The last two cases show how the name is built: "/." is reduced to "/" in the message, and
  // "old" gets its .RIR before it is found to be a folder.
  const struct {
    std::string argument;
    std::string refused;  // the name in the message
  } cases[] = {
      {folder + "/", folder + "/"},
      {folder, folder},
      {folder + "/.", folder + "/"},
      {folder + "/old", folder + "/old.RIR"},
  };
  for (const auto& c : cases) {
    for (const std::vector<std::string>& words :
         {std::vector<std::string>{"add", c.argument, "Ann"}, {"list", c.argument}}) {
      SCOPED_TRACE(words[0] + " " + c.argument);
      ToolRun run = Tool(words);
      EXPECT_EQ(run.status, 1);
      EXPECT_EQ(run.err, "lumbrel-book: " + c.refused + " is a folder, not a book\n");
    }
  }
  // These are the names that would result from putting the extension straight after "books/" or
  // "books".
  EXPECT_FALSE(Exists(folder + "/.RIR"));
  EXPECT_FALSE(Exists(folder + ".RIR"));

  // Nor is a folder a file to export into.
  Done({"add", book_, "Ann"});
  const ToolRun exported = Tool({"export", book_, "--output", folder});
  EXPECT_EQ(exported.status, 1);
  EXPECT_EQ(exported.err, "lumbrel-book: " + folder + " is a folder, not a file\n");
  EXPECT_TRUE(std::filesystem::is_directory(folder + "/old.RIR"));
}

TEST_F(BookToolTest, AMissingBookIsReportedAndOnlyAddCreatesOne) {
  const std::string missing = folder_ / "missing";
  const std::vector<std::vector<std::string>> commands = {
      {"list", missing},          {"show", missing, "Ann"},
      {"check", missing},         {"set", missing, "Ann", "--HomePhone", "1"},
      {"delete", missing, "Ann"}, {"pack", missing},
  };
  for (const auto& words : commands) {
    SCOPED_TRACE(words[0]);
    ToolRun run = Tool(words);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "lumbrel-book: Could not find the file " + missing + ".RIR\n");
    EXPECT_FALSE(Exists(missing + ".RIR"));
    EXPECT_FALSE(Exists(missing));
  }
  // add creates the file with the extension appended, and naming it with the extension afterwards
  // opens the same book.
  Done({"add", missing, "Ann"});
  EXPECT_TRUE(Exists(missing + ".RIR"));
  EXPECT_EQ(Done({"list", missing + ".RIR"}), "Ann\n");
}

// A folder on the book's path that is missing, or that is a file, is told apart from a missing
// book by every command, as the store tells them apart.
TEST_F(BookToolTest, AMissingFolderOnTheBooksPathIsReportedAsSuchByEveryCommand) {
  const std::string file = folder_ / "f.txt";
  WriteBytes(file, "text");
  const std::vector<std::vector<std::string>> commands = {
      {"list"}, {"show", "Ann"}, {"check"},         {"set", "Ann", "--HomePhone", "1"},
      {"pack"}, {"add", "Ann"},  {"delete", "Ann"},
  };
  // In the first path a folder is missing, in the second a plain file stands where a folder should
  // be. The system reports these as different errors, but the tool gives one message for both.
  for (const std::string& book : {folder_ / "nodir/x", file + "/x"}) {
    for (std::vector<std::string> words : commands) {
      // The book goes in after the command word. The loop takes words by value because the table
      // is used again for the second path.
      words.insert(words.begin() + 1, book);
      SCOPED_TRACE(words[0] + " " + book);
      ToolRun run = Tool(words);
      EXPECT_EQ(run.status, 1);
      EXPECT_EQ(run.err, "lumbrel-book: The drive you are trying to access is not ready\n");
    }
  }
  EXPECT_FALSE(Exists(folder_ / "nodir"));
  EXPECT_EQ(ReadBytes(file), "text");
}

// A book that is a loop of symbolic links is no book: every command reports the loop, and the
// links stay links.
TEST_F(BookToolTest, ABookThatIsALoopOfLinksIsReportedAndStaysALoop) {
  const std::string loop = folder_ / "loop1.RIR";
  std::filesystem::create_symlink("loop2.RIR", loop);
  std::filesystem::create_symlink("loop1.RIR", folder_ / "loop2.RIR");
  // The number and its text come from the platform's own ELOOP, since the value differs between
  // systems.
  const std::string message = "lumbrel-book: Unidentified problem -  -" + std::to_string(ELOOP) +
                              " (" + std::strerror(ELOOP) + ": " + loop + ")\n";
  const std::vector<std::vector<std::string>> commands = {
      {"add", loop, "Ann"}, {"list", loop}, {"show", loop, "Ann"}, {"check", loop}, {"pack", loop},
  };
  for (const auto& words : commands) {
    SCOPED_TRACE(words[0]);
    ToolRun run = Tool(words);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, message);
    // read_symlink throws when the path is not a link, so this also catches a command that put a
    // regular file in the link's place.
    EXPECT_EQ(std::filesystem::read_symlink(loop), "loop2.RIR");
    EXPECT_EQ(std::filesystem::read_symlink(folder_ / "loop2.RIR"), "loop1.RIR");
  }
}

TEST_F(BookToolTest, DamagedBooksAreReportedByCheckAndNeverCrashTheOtherCommands) {
  const std::string data = NameBlock("Ann") + NameBlock("Bob");
  // The data section is 50 bytes long. Its length stands right after the 4 bytes of the magic,
  // which is where the next line writes a value far larger than the whole file of 102 bytes.
  std::string shortData = BookBytes(data, {{"Bob", 25, 25}, {"Ann", 0, 25}});
  PutInt32(&shortData[4], 500);  // the data length runs past the end of the file
  struct Case {
    const char* what;
    std::string bytes;
    std::string problem;  // the first line check prints
    ToolRun list;         // what list gives
  };
  // In the first two cases the sections cannot be found, so list fails as well. In the others the
  // index can still be read, and list, which shows names from the index, works although check
  // complains. The block outside the data is one of these: 25 + 40 = 65 is past the end at 50.
  const Case cases[] = {
      {"bad magic",
       "RIX" + BookBytes(data, {{"Bob", 25, 25}, {"Ann", 0, 25}}).substr(3),
       "the file does not begin with the data magic 52 49 52 00 (\"RIR\")\n",
       {1, "", "lumbrel-book: The file " + book_ + " is not a valid RIR file\n"}},
      {"data length past the end",
       shortData,
       "the data length 500 does not fit into the file of 102 bytes\n",
       {1, "", "lumbrel-book: The file " + book_ + " is not a valid RIR file\n"}},
      {"block outside the data",
       BookBytes(data, {{"Bob", 25, 40}, {"Ann", 0, 25}}),
       "the record of \"Bob\" (offset 25, size 40) lies outside the data section of 50 bytes\n",
       {0, "Ann\nBob\n", ""}},
      {"keys out of order",
       BookBytes(data, {{"Ann", 0, 25}, {"Bob", 25, 25}}),
       "the keys are out of order: \"Ann\" stands before \"Bob\"\n",
       {0, "Ann\nBob\n", ""}},
      {"the same key twice",
       BookBytes(data, {{"bob", 25, 25}, {"Bob", 0, 25}}),
       "the keys \"bob\" and \"Bob\" are the same key\n",
       {0, "Bob\nbob\n", ""}},
      {"a record marked as UTF-8 that is not",
       BookBytes(NameBlock("Ann\xFC") + NameBlock("Bob"),
                 {{"Bob", 26, 25, true}, {"Ann", 0, 26, true}}),
       "the record of \"Ann\" is marked as UTF-8 but holds bytes that are not\n",
       {0, "Ann\nBob\n", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteBytes(book_, c.bytes);
    ToolRun check = Tool({"check", book_});
    EXPECT_EQ(check.status, 1);
    // Compares the first line with its newline. If there is no newline, find gives npos, npos + 1
    // wraps to 0 and the result is empty, so the comparison fails instead of passing by chance.
    EXPECT_EQ(check.out.substr(0, check.out.find('\n') + 1), c.problem);
    EXPECT_EQ(ReadBytes(book_), c.bytes);
    ToolRun list = Tool({"list", book_});
    EXPECT_EQ(list.status, c.list.status);
    EXPECT_EQ(list.out, c.list.out);
    EXPECT_EQ(list.err, c.list.err);
    const std::vector<std::vector<std::string>> others = {
        {"show", book_, "Ann"},   {"show", book_, "Bob", "--json"},
        {"add", book_, "Cy"},     {"set", book_, "Bob", "--HomePhone", "1"},
        {"delete", book_, "Bob"}, {"pack", book_},
    };
    for (const auto& words : others) {
      SCOPED_TRACE(words[0]);
      // Written afresh for each command, since the one before may have changed or repaired the
      // book.
      WriteBytes(book_, c.bytes);
      ToolRun run = Tool(words);
      // Success or a reported failure are both accepted. What is ruled out is -1, the mark of a
      // crash, and 2, which would mean that the command line never got as far as the book.
      EXPECT_TRUE(run.status == 0 || run.status == 1) << run.status;
      EXPECT_LE(LineCount(run.err), 1) << run.err;
    }
  }
}

// A long list goes out in several large writes: the names on either side of each, accented
// letters of a legacy book, come out whole and in order. The first mebibyte and more of the
// list are names with an escape, the rest printable ones.
// 200,000 names: many writes, and on a machine of several processors a list made in parts on
// threads of their own, the later parts' lines kept until the earlier ones are written.
TEST_F(BookToolTest, AListLongerThanOneWriteComesOutWhole) {
  std::vector<BookEntry> entries;
  std::string shown;
  // The numbers all have six digits, so their order as text is their order as numbers. An escaped
  // line is 18 bytes long, which makes 1.8 million bytes for the first 100,000 names; the others
  // take 14 bytes each and add 1.4 million. All entries share the one block of Ann, since list
  // needs only the keys.
  for (int i = 100000; i < 300000; ++i) {
    const bool escaped = i < 200000;
    entries.push_back({(escaped ? "\xC9mile\x01 " : "\xC9mile ") + std::to_string(i), 0, 25});
    shown += (escaped ? "Émile\\x01 " : "Émile ") + std::to_string(i) + "\n";
  }
  WriteBytes(book_, BookBytes(NameBlock("Ann"), entries));
  const std::string listed = Done({"list", book_});
  // Shown from the first difference on: a diff of the whole texts would take too long.
  const auto [got, wanted] =
      std::mismatch(listed.begin(), listed.end(), shown.begin(), shown.end());
  // With equal texts both iterators stand at the end and two empty strings are compared. If one
  // text is merely cut short, its side is empty and the other shows what is missing.
  EXPECT_EQ(std::string(got, listed.end()).substr(0, 40),
            std::string(wanted, shown.end()).substr(0, 40));
}

// Names are looked at eight bytes at a time for what to escape: each character is shown the
// same wherever it falls in a name. 0x81 is U+0081 in code page 1252 and 0xa0 the no-break
// space, whose UTF-8 shares its first byte with U+0081's.
TEST_F(BookToolTest, ACharacterIsShownTheSameWhereverItFallsInAName) {
  struct Case {
    std::string stored;
    std::string shown;
  } cases[] = {
      {"\x01", "\\x01"}, {"\x1f", "\\x1f"},    {"\t", "\t"},         {"\x7f", "\\x7f"},
      {"\x81", "\\x81"}, {"\xa0", "\xc2\xa0"}, {"\xe9", "\xc3\xa9"}, {" ", " "},
  };
  for (const Case& c : cases) {
    std::vector<BookEntry> entries;
    std::vector<std::string> shown;
    // Eighteen positions cover every place in a group of eight and the borders between groups: 7
    // letters in front put the character last in the first group, 8 put it first in the second,
    // and 17 reach into the third. The z behind it keeps it from being the last character of the
    // name.
    for (std::size_t before = 0; before <= 17; ++before) {
      entries.push_back({std::string(before, 'a') + c.stored + "z", 0, 25});
      shown.push_back(std::string(before, 'a') + c.shown + "z\n");
    }
    WriteBytes(book_, BookBytes(NameBlock("Ann"), entries));
    const std::string listed = Done({"list", book_});
    // Each name on a line, in whatever order the collation puts them.
    std::vector<std::string> lines;
    for (std::size_t at = 0, end = 0; at < listed.size(); at = end) {
      // When no newline is left, find gives npos and the minimum becomes size - 1, so end is the
      // size of the text. An unfinished last line is then kept and the loop ends.
      end = std::min(listed.find('\n', at), listed.size() - 1) + 1;
      lines.push_back(listed.substr(at, end - at));
    }
    std::sort(lines.begin(), lines.end());
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(lines, shown) << ::testing::PrintToString(c.stored);
  }
}

// A book from elsewhere can hold any byte; none of them may reach the terminal as a control
// character. 0x81 is U+0081 in code page 1252.
// A UTF-8 book holding a key longer than the limit (a damaged book) stays UTF-8: its names are
// shown as they are, before and after packing, which cuts the key at a character's end.
TEST_F(BookToolTest, AKeyLongerThanTheLimitLeavesAUtf8BookUtf8ThroughPack) {
  const std::string zoe = "Zo\xC3\xAB";
  // 150 letters of two bytes each are 300 bytes, and with the 22 of an otherwise empty record the
  // block is 322. The limit of 255 bytes holds 127 whole letters, 254 bytes; a cut at byte 255
  // would split the next one and leave text that is not UTF-8.
  const std::string overlong = Repeated(kAcuteE, 150);
  WriteBytes(book_, StoredBookBytes(NameBlock(zoe) + NameBlock(overlong),
                                    {{overlong, 26, 322}, {zoe, 0, 26}}));
  for (const char* when : {"before packing", "after packing"}) {
    SCOPED_TRACE(when);
    EXPECT_EQ(Done({"list", book_}), Repeated(kAcuteE, 127) + "\n" + zoe + "\n");
    EXPECT_NE(Done({"show", book_, zoe}).find("Name:             " + zoe + "\n"),
              std::string::npos);
    // Run through Tool and not Done, so that the test asks nothing about the exit status of check
    // for such a book.
    EXPECT_NE(Tool({"check", book_}).out.find("encoding: UTF-8\n"), std::string::npos);
    // Packs at the end of each pass, so the second pass sees the packed book.
    Done({"pack", book_});
  }
}

TEST_F(BookToolTest, ControlCharactersInABookAreShownAsEscapes) {
  // The bytes as the book stores them, with 0x81 standing alone. On the command line the same
  // character has to be given as the two bytes C2 81, and the escape shown for it is again \x81,
  // after its code point and not its UTF-8 bytes.
  const std::string name = "Ann\x1b]0;x\x07\x7f\x81\x01";
  const std::string typed = "Ann\x1b]0;x\x07\x7f\xc2\x81\x01";  // the name in UTF-8
  const std::string shown = "Ann\\x1b]0;x\\x07\\x7f\\x81\\x01";
  WriteBytes(book_, BookBytes(NameBlock(name), {{name, 0, 33}}));
  EXPECT_EQ(Done({"list", book_}), shown + "\n");
  EXPECT_EQ(Done({"show", book_, typed}), "Name:             " + shown + "\n");
  EXPECT_NE(Done({"show", book_, typed, "--json"}).find("\"Ann\\u001b]0;x\\u0007"),
            std::string::npos);
  // Text from the command line that an error quotes is escaped like text from a book.
  ToolRun missing = Tool({"show", book_, "Bob\x1b[2J"});
  EXPECT_EQ(missing.err, "lumbrel-book: No entry for \"Bob\\x1b[2J\" in " + book_ + "\n");
}

TEST_F(BookToolTest, AnEntryOutsideTheDataIsReportedWhenItsRecordIsShown) {
  WriteBytes(book_,
             BookBytes(NameBlock("Ann") + NameBlock("Bob"), {{"Bob", 25, 40}, {"Ann", 0, 25}}));
  // One bad entry does not make the rest of the book unreadable: Ann's block lies inside the 50
  // bytes of data, while Bob's would end at 65.
  EXPECT_EQ(Done({"show", book_, "Ann"}), "Name:             Ann\n");
  ToolRun run = Tool({"show", book_, "Bob"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "lumbrel-book: The file " + book_ + " is not a valid RIR file\n");
}

TEST_F(BookToolTest, WrongCommandLinesExitWithTwoAndTouchNothing) {
  Done({"add", book_, "Ann"});
  const std::string before = ReadBytes(book_);
  // The table also covers the less obvious mistakes: no fields given to set, --Name although add
  // takes the name as a plain word, a value for --json, which takes none, and the same field given
  // twice in different letter case.
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"frob", book_},
      {"add"},
      {"add", book_},
      {"add", book_, "Cy", "--Nope", "1"},
      {"add", book_, "Cy", "--HomePhone"},
      {"add", book_, "Cy", "--Name", "Cy"},
      {"add", book_, "Cy", "--HomePhone", "1", "--HomePhone", "2"},
      {"set", book_, "Ann"},
      {"list", book_, "extra"},
      {"find", book_},
      {"list", ""},
      {"show", book_, "Ann", "--json", "--json"},
      {"delete", book_, "Ann", "--filter", "A"},
      {"show", book_, "Ann", "--json=yes"},
      {"add", book_, "Cy", "--homephone=1", "--HomePhone", "2"},
      {"help", "frob"},
  };
  for (const auto& words : cases) {
    SCOPED_TRACE(::testing::PrintToString(words));
    ToolRun run = Tool(words);
    // Status 2 sets a wrong command line apart from a command that was understood but failed,
    // which gives 1. A script can rely on the difference.
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(LineCount(run.err), 1);
    EXPECT_NE(run.err.find("--help"), std::string::npos) << run.err;
    EXPECT_EQ(ReadBytes(book_), before);
  }
}

TEST_F(BookToolTest, HelpIsThereForTheToolAndEveryCommand) {
  for (const char* word : {"--help", "-h", "help", "--HELP"}) {
    SCOPED_TRACE(word);
    // rfind with position 0 can match only at the very start, so it tests how the text begins
    // without searching the rest of it.
    EXPECT_EQ(Done({word}).rfind("usage: lumbrel-book COMMAND", 0), 0u);
  }
  for (const char* command :
       {"list", "find", "show", "add", "set", "delete", "pack", "convert", "check"}) {
    SCOPED_TRACE(command);
    const std::string help = Done({command, "--help"});
    EXPECT_EQ(help.rfind(std::string("usage: lumbrel-book ") + command + " BOOK", 0), 0u);
    EXPECT_EQ(Done({command, "-h"}), help);
    EXPECT_EQ(Done({"help", command}), help);
  }
  EXPECT_NE(Done({"add", "--help"}).find("--HomePhone TEXT"), std::string::npos);
}

TEST_F(BookToolTest, AnOptionTakesItsValueAfterABlankOrAnEqualsSignAndAnyLetterCase) {
  struct Case {
    std::vector<std::string> options;
    std::string shown;
  };
  // Only the first equals sign separates the option from its value: "--HomePhone=a=b" stores
  // "a=b". Nothing after the sign stores an empty field, which show leaves out.
  const Case cases[] = {
      {{"--HomePhone", "123"}, "HomePhone:        123\n"},
      {{"--homephone=123"}, "HomePhone:        123\n"},
      {{"--HOMEPHONE", "1=2"}, "HomePhone:        1=2\n"},
      {{"--HomePhone=a=b", "--notes=hi"}, "HomePhone:        a=b\nNotes:            hi\n"},
      {{"--HomePhone="}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.options));
    // Each case needs a new book, because adding Ann a second time would be refused as a duplicate
    // key.
    std::filesystem::remove(book_);
    std::vector<std::string> words = {"add", book_, "Ann"};
    words.insert(words.end(), c.options.begin(), c.options.end());
    Done(words);
    EXPECT_EQ(Done({"show", book_, "Ann"}), "Name:             Ann\n" + c.shown);
  }
  EXPECT_EQ(Done({"list", book_, "--FILTER=An>"}), "Ann\n");
}

TEST_F(BookToolTest, AnErrorLineShowsAtMostEightyCharactersOfAnArgument) {
  Done({"add", book_, "Ann"});
  // 80 characters are 40 letters and 40 two-byte ones; a control character is escaped.
  const std::string head = std::string(39, 'a') + "\x1b";
  // The limit counts characters of the argument, not bytes and not what is printed: 39 letters,
  // the control character and 40 accented letters make 80, although the escape alone is four
  // characters wide. The whole argument has 140, so it is cut and "..." follows.
  std::string shownHead = std::string(39, 'a') + "\\x1b";
  std::string longText = head;
  for (int i = 0; i < 100; ++i) {
    longText += "\xc3\xa9";  // é
    if (i < 40) {
      shownHead += "\xc3\xa9";
    }
  }
  struct Case {
    std::vector<std::string> words;
    std::string before;  // what the line says in front of the argument
  };
  const Case cases[] = {
      {{longText, book_}, "unknown command "},
      {{"add", book_, "Cy", "--" + longText}, "unknown option --"},
      {{"add", book_, "Cy", "--" + longText + "=1"}, "unknown option --"},
      {{"list", book_, longText}, "unexpected "},
      {{"export", book_, "--format", longText}, "not "},
      {{"show", book_, longText}, "No entry for \""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before);
    const std::string err = Tool(c.words).err;
    EXPECT_NE(err.find(c.before + shownHead + "..."), std::string::npos) << err;
    EXPECT_EQ(LineCount(err), 1) << err;
  }
  // A byte that is not valid UTF-8 counts as one character: the argument has 81, and the escape
  // with 79 letters is what remains of it.
  const std::string err = Tool({"list", book_, '\xff' + std::string(80, 'x')}).err;
  EXPECT_NE(err.find("unexpected \\xff" + std::string(79, 'x') + "... "), std::string::npos) << err;
}

TEST_F(BookToolTest, TheFilterFindsItsTextAtTheLastPlaceItStandsAsTheHelpSays) {
  for (const char* name : {"Smith", "Smithers", "Smith-Smithson", "Goldsmith"}) {
    Done({"add", book_, name});
  }
  // "Smith>" wants nothing before the text. In Smith-Smithson the last Smith begins at position 6,
  // with text before it, so the name is left out although it also begins with Smith. Goldsmith is
  // left out for the same reason.
  EXPECT_EQ(Done({"list", book_, "--filter", "Smith>"}), "Smith\nSmithers\n");
  EXPECT_NE(Done({"list", "--help"}).find("Smith and Smithers, not Smith-Smithson"),
            std::string::npos);
}

// Another writer (the address window writing the book) holds its lock: lumbrel-book waits for
// it, so a script calling it in a loop works, and after five seconds fails saying why.
TEST_F(BookToolTest, AChangeWaitsForAnotherWriterOfTheBookAndThenFailsSayingWhy) {
  Done({"add", book_, "Ann"});
  const std::string before = ReadBytes(book_);
  TBookLock writer(book_, std::chrono::milliseconds(0));
  ASSERT_TRUE(writer.Held());
  // The lock is held by the test itself, so this call lasts the full five seconds before it fails.
  const ToolRun refused = Tool({"add", book_, "Bob"});
  EXPECT_NE(refused.status, 0);
  EXPECT_NE(
      refused.err.find("another program kept its lock " + BookLockName(book_) + " for 5 seconds"),
      std::string::npos)
      << refused.err;
  EXPECT_EQ(ReadBytes(book_), before);

  // Started before the next call, which blocks until the lock is free: the test could not release
  // it from the same thread while waiting for the tool. The 300 ms lie well inside the tool's
  // patience.
  std::thread release([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    writer.Release();
  });
  Done({"add", book_, "Bob"});
  release.join();
  EXPECT_EQ(Done({"list", book_}), "Ann\nBob\n");
}

TEST_F(BookToolTest, ANameThatLooksLikeAnOptionIsTakenAfterDoubleDash) {
  Done({"add", book_, "--", "--Ann"});
  EXPECT_EQ(Done({"list", book_}), "--Ann\n");
  Done({"delete", book_, "--", "--Ann"});
  // Deleting the last person leaves an empty book and not a missing one: list still succeeds and
  // prints nothing.
  EXPECT_EQ(Done({"list", book_}), "");
}

}  // namespace
}  // namespace lumbrel::testing
