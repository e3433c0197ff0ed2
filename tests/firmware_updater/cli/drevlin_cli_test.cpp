// drevlin-cli as a process against the simulated device (its libmpusbapi.so
// on LD_LIBRARY_PATH, the same name lookup the program uses): each command,
// its exit statuses and faults, the HEX file it writes converted back by
// objcopy, and a round trip from one device to another.

#include "cli_fixture.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Each test runs drevlin-cli as a child process in its own folder and then compares four things:
// the exit status, the two output streams, the simulated device's memory and the log of calls the
// simulated library got. Faults and a second device are set up through environment variables,
// which the child inherits, so a ScopedEnv has to be in place before Run. m_initialState is the
// yardstick for "the device was not touched", m_expectedImage the one for "the update arrived".
// The parameterised suites derive from this class and hold one row per case; their bodies have to
// suit every row.
class DrevlinCliTest : public CliFixture {
protected:
    // The base class is built first, so m_dir exists by now. The HEX file has to be written before
    // Objcopy is called, because objcopy reads it from the folder.
    DrevlinCliTest() : CliFixture(1) {
        WriteTextFile(FirmwarePath(), ReadTextFile(FIRMWARE_FIXTURE));
        m_expectedImage = Objcopy(FirmwarePath());
    }

    // Commands name the same file as plain "firmware.hex", which works because the program runs
    // with the test's folder as its working directory.
    std::string FirmwarePath() const { return m_dir.File("firmware.hex"); }

    // What an update has to leave at 0x0700-0x7FFF, 0x7900 or 30976 bytes. It comes from objcopy
    // and not from drevlin-cli, so a misreading of HEX records in the program cannot hide in the
    // expected value as well.
    Bytes m_expectedImage;
};

// ---- Arguments ---------------------------------------------------------------

struct ArgumentsCase {
    // Becomes the last part of the test's name, so it has to be unique within the suite and made
    // of letters and digits, as GoogleTest demands.
    const char* name;
    const char* arguments;
    // A fragment looked for in standard error, not the whole message. For an extra file or an
    // unknown option it is just the offending word.
    const char* complaint;
};

class BadArgumentsTest : public DrevlinCliTest, public testing::WithParamInterface<ArgumentsCase> {};

// Wrong arguments are judged before anything else happens: the simulated library logs the calls it
// gets, and none may have been logged.
TEST_P(BadArgumentsTest, ExitWithTheBadArgumentsStatusBeforeTheLibraryIsLoaded) {
    const CliRun run = Run(GetParam().arguments);
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(Contains(run.err, GetParam().complaint)) << run.err;
    EXPECT_TRUE(Contains(run.err, "--help")) << run.err;
    // LinesOver79 gives back the offending lines themselves, so a failure shows which ones are too
    // long. A line of 80 characters already counts, since it fills the console's last column.
    EXPECT_EQ(LinesOver79(run.err), "");
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(SimLog(), "");
}

// The two --force rows put the option once after the command and once before it: the check must
// not depend on the order of the words.
INSTANTIATE_TEST_SUITE_P(
    Arguments, BadArgumentsTest,
    testing::Values(ArgumentsCase{"Nothing", "", "No command given."},
                    ArgumentsCase{"UnknownCommand", "flash firmware.hex", "Unknown command 'flash'."},
                    ArgumentsCase{"NoFile", "update", "The command 'update' needs a file."},
                    ArgumentsCase{"ExtraFile", "verify firmware.hex other.hex", "other.hex"},
                    ArgumentsCase{"UnknownOption", "update --quick firmware.hex", "quick"},
                    ArgumentsCase{"ForceWithRead", "read --force out.hex", "--force goes only with"},
                    ArgumentsCase{"ForceWithEeprom", "--force eeprom out.dat", "--force goes only with"}),
    [](const testing::TestParamInfo<ArgumentsCase>& info) { return std::string(info.param.name); });

TEST_F(DrevlinCliTest, HelpListsTheCommandsAndEveryExitStatus) {
    const CliRun run = Run("--help");
    EXPECT_EQ(run.status, 0);
    // The statuses listed, 0 and 2 to 7, are the ones the tests below expect from real runs. A new
    // status needs an entry here and in the help text. The leading blanks tie each number to the
    // start of its row in the list.
    for (const char* part :
         {"update FILE", "verify FILE", "read OUT.hex", "eeprom OUT.dat", "--force", "--version", "  0  done",
          "  2  bad arguments", "  3  file refused", "  4  no library or no device", "  5  transfer failure",
          "  6  verification mismatch", "  7  the output file"})
        EXPECT_TRUE(Contains(run.out, part)) << part;
    EXPECT_EQ(LinesOver79(run.out), "") << "lines an 80-column console wraps";
    EXPECT_EQ(run.err, "");
}

TEST_F(DrevlinCliTest, VersionIsTheProjectVersion) {
    const CliRun run = Run("--version");
    EXPECT_EQ(run.status, 0);
    // ZORBIX_VERSION has to be a string literal, as it is joined to its neighbours by the
    // compiler. The whole output is compared, so nothing else may be printed.
    EXPECT_EQ(run.out, "drevlin-cli " ZORBIX_VERSION "\n");
}

// ---- update ------------------------------------------------------------------

TEST_F(DrevlinCliTest, UpdateProgramsTheDeviceKeepsItsEepromAndReportsOneLinePerPass) {
    const CliRun run = Run("update firmware.hex");
    EXPECT_EQ(run.status, 0) << run.err;

    const Bytes state = State();
    // The range from 0x0700 up is compared with objcopy's image and the area below it with the
    // state before the run: an update that strayed into the bootloader would fail the second
    // check, even with a perfect program.
    EXPECT_EQ(ProgramRange(state), m_expectedImage);
    EXPECT_EQ(BootloaderArea(state), BootloaderArea(m_initialState));
    // The copy is compared with the EEPROM as it was before the run, so a copy taken after a
    // change to it would show.
    EXPECT_EQ(ReadBinaryFile(m_dir.File("eeprom.dat")), Eeprom(m_initialState));
    // The firmware file is named as it was given, the EEPROM copy by its full path with links
    // resolved, hence RealDir() and not m_dir.Path().
    EXPECT_EQ(run.out, "Updated: the device holds firmware.hex.\nSaved the EEPROM (256 bytes) to " +
                           RealDir() + "/eeprom.dat.\n");
    // Standard error is a file here: no bar, one line per pass.
    EXPECT_EQ(run.err, "Erase 100%\nWrite 100%\nRead 100%\nVerify 100%\n");
}

TEST_F(DrevlinCliTest, UpdateOnATerminalDrawsABarPerPass) {
    // `script` gives the program a terminal; its output is what the user sees.
    const CliRun run = Shell("script -qec \"'" DREVLIN_CLI "' update firmware.hex\" typescript");
    // The option -e makes `script` return the status of the command it ran; without it a failed
    // update would go unnoticed here.
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string screen = ReadTextFile(m_dir.File("typescript"));
    // A bar has 30 cells, so 50% fills 15 of them. Each drawing starts with a carriage return and
    // so overwrites the one before; just the drawing at 100% is followed by a line end, which
    // leaves it on the screen.
    for (const char* bar : {"\rErase   [                              ]   0%",
                            "\rWrite   [###############               ]  50%",
                            "\rRead    [##############################] 100%\r\n",
                            "\rVerify  [##############################] 100%\r\n"})
        EXPECT_TRUE(Contains(screen, bar)) << bar;
    // The bar pads the pass name to eight columns ("Erase" and three blanks), so this text with a
    // single blank can come only from the plain form used for files.
    EXPECT_FALSE(Contains(screen, "Erase 100%")) << "no plain pass lines on a terminal";
    // The program writes a bare newline; the terminal turns it into "\r\n".
    EXPECT_TRUE(Contains(screen, "Updated: the device holds firmware.hex.\r\n"));
    EXPECT_EQ(ProgramRange(State()), m_expectedImage);
}

// ---- Refused files: nothing reaches the device -------------------------------

struct RefusedCase {
    const char* name;
    const char* arguments;
    const char* content;  // of the file "given.hex"; nullptr: no such file
    // May span several lines. The line breaks are part of the comparison, so the row also fixes
    // where the program wraps its text.
    const char* message;
};

class RefusedFileTest : public DrevlinCliTest, public testing::WithParamInterface<RefusedCase> {};

// Holds for update and verify alike: a refusal has status 3, leaves standard output empty and
// changes nothing on the device or in the folder.
TEST_P(RefusedFileTest, ExitWithFileRefusedAndTheDeviceUntouched) {
    const RefusedCase& c = GetParam();
    // A null content leaves the file missing, which is a different case from a file that exists
    // but has nothing in it.
    if (c.content) WriteTextFile(m_dir.File("given.hex"), c.content);
    const CliRun run = Run(c.arguments);

    EXPECT_EQ(run.status, 3) << run.err;
    EXPECT_TRUE(Contains(run.err, c.message)) << run.err;
    EXPECT_EQ(LinesOver79(run.err), "") << "lines an 80-column console wraps";
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(State(), m_initialState);
    // Comparing the state is not enough: an erase followed by writing the same bytes back would
    // pass that check, but not this one.
    EXPECT_FALSE(Contains(SimLog(), "Write erase")) << SimLog();
    // An update saves the EEPROM to this file, so its absence shows that a refused one stopped
    // before that step.
    EXPECT_FALSE(FileExists(m_dir.File("eeprom.dat")));
}

// A data line at 0x0700 whose checksum is off by one, in an otherwise good file.
const char* const DAMAGED_FILE = ":020000040000FA\n:0407000001020304EA\n:0407040005060708D7\n:00000001FF\n";

// A record's checksum brings the sum of its bytes to 0 modulo 256. In DAMAGED_FILE the bytes 04 07
// 00 00 01 02 03 04 add up to 0x15, so EB would be right and EA is one off. The record in
// NoProgramData is sound (sum 0x14, checksum EC), but its address 0x0600 lies below 0x0700, so no
// byte of it counts as program.
INSTANTIATE_TEST_SUITE_P(
    Files, RefusedFileTest,
    testing::Values(RefusedCase{"Missing", "update given.hex", nullptr, "Cannot open the firmware file:"},
                    RefusedCase{"DamagedWithoutForce", "update given.hex", DAMAGED_FILE,
                                "The firmware file is damaged at line 2!\nUpdate anyway?\n"
                                "No: the file is refused. Give --force to use it anyway."},
                    RefusedCase{"DamagedVerify", "verify given.hex", DAMAGED_FILE,
                                "Give --force to use it anyway."},
                    RefusedCase{"NoProgramData", "update given.hex", ":0406000001020304EC\n:00000001FF\n",
                                "holds no program data for addresses 0x0700-0x7FFF"},
                    RefusedCase{"NoProgramDataVerify", "verify given.hex", ":00000001FF\n",
                                "holds no program data for addresses 0x0700-0x7FFF"}),
    [](const testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.name); });

TEST_F(DrevlinCliTest, OversizedFileIsRefusedBeforeTheDeviceIsContacted) {
    // A record with its newline is 20 bytes. The loop ends after 209716 of them, at 4194320 bytes,
    // 16 more than 4 MB. Their checksums are right, so the refusal cannot come from a damaged
    // line.
    std::string big;
    while (big.size() <= 4 * 1024 * 1024) big += ":0407000001020304EB\n";
    WriteTextFile(m_dir.File("big.hex"), big);
    const CliRun run = Run("update big.hex");
    EXPECT_EQ(run.status, 3);
    EXPECT_TRUE(Contains(run.err, "The firmware file is too large (more than 4 MB):\nbig.hex")) << run.err;
    // Stricter than the test for refused files, which rules out only an erase: here not a single
    // call may have been logged.
    EXPECT_EQ(SimLog(), "");
    EXPECT_EQ(State(), m_initialState);
}

TEST_F(DrevlinCliTest, DamagedFileWithForceIsWrittenAsTheReaderTakesIt) {
    WriteTextFile(m_dir.File("given.hex"), DAMAGED_FILE);
    const CliRun run = Run("update --force given.hex");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(
        Contains(run.err, "The firmware file is damaged at line 2!\nUpdate anyway?\nYes: --force was given."))
        << run.err;
    const Bytes program = ProgramRange(State());
    // Stops the test if the range has the wrong size, before Slice takes bytes out of it.
    ASSERT_EQ(program.size(), PROGRAM_SIZE - FIRMWARE_BASE);
    // Bytes 1 to 4 come from the damaged record at 0x0700, which is used despite its checksum, and
    // 5 to 8 from the sound one at 0x0704. The ninth, at 0x0708, is in no record and has to read
    // as erased memory, 0xFF.
    EXPECT_EQ(Slice(program, 0, 9), (Bytes{1, 2, 3, 4, 5, 6, 7, 8, 0xFF}));
}

// ---- Faults of the library and the device ------------------------------------

const char* const INCOMPLETE_PROGRAM_LINE =
    "drevlin-cli: the device's program is now incomplete: run the update again. The\n"
    "bootloader is not touched by an update, so the device still takes one.\n";

struct FaultCase {
    const char* name;
    const char* arguments;
    const char* variable;  // set for the run
    // "EMPTY_DIR" is replaced by the path of the test's folder, which is known only once the test
    // runs and so cannot stand in the table.
    const char* value;
    int status;
    const char* message;
    // False for faults that strike once the erase has begun, and for the misread byte after a
    // complete write. The state is then not checked here; other tests look at what such a run
    // leaves behind.
    bool programUnchanged;
};

class FaultTest : public DrevlinCliTest, public testing::WithParamInterface<FaultCase> {};

TEST_P(FaultTest, TellsWhatWentWrongWithItsExitStatus) {
    const FaultCase& c = GetParam();
    // The folder does hold firmware.hex; what matters is that no libmpusbapi.so is in it.
    const std::string value = std::string(c.value) == "EMPTY_DIR" ? m_dir.Path() : c.value;
    // `value` is a named string declared before `fault`, so the pointer handed over stays valid
    // for as long as `fault` lives.
    ScopedEnv fault(c.variable, value.c_str());
    const CliRun run = Run(c.arguments);

    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_TRUE(Contains(run.err, c.message)) << run.err;
    EXPECT_EQ(LinesOver79(run.err), "") << "lines an 80-column console wraps";
    EXPECT_EQ(run.out, "");
    if (c.programUnchanged) {
        EXPECT_EQ(State(), m_initialState);
    }
    // A read or eeprom command that fails part of the way must not leave a partial file that could
    // be taken for a complete copy.
    EXPECT_FALSE(FileExists(m_dir.File("out.hex")));
    EXPECT_FALSE(FileExists(m_dir.File("out.dat")));
}

// A value in MPUSB_SIM_FAULTS names the kind of transfer, a count and what goes wrong. The EEPROM
// fault leaves the program unchanged because the copy is made before the erase. The number in
// "Error UPDATING!" tells the pass: 2 for writing, 3 for reading back. The last row lets the
// transfers succeed but falsifies one byte read back, so it ends with status 6 and not 5.
INSTANTIATE_TEST_SUITE_P(
    Faults, FaultTest,
    testing::Values(FaultCase{"NoLibrary", "verify firmware.hex", "LD_LIBRARY_PATH", "EMPTY_DIR", 4,
                              "Error loading mpusbapi.dll\n", true},
                    FaultCase{"NoDevice", "update firmware.hex", "MPUSB_SIM_DEVICES", "0", 4,
                              "No devices connected.\n", true},
                    FaultCase{"PipesDoNotOpen", "eeprom out.dat", "MPUSB_SIM_FAIL_OPEN", "in", 4,
                              "Failed to open data pipes.\n", true},
                    FaultCase{"EepromBackupShort", "update firmware.hex", "MPUSB_SIM_FAULTS",
                              "eeprom:3:short", 5, "Please connect device first!\n", true},
                    FaultCase{"VanishesWhileWriting", "update firmware.hex", "MPUSB_SIM_FAULTS",
                              "write:100:vanish", 5, "Error UPDATING! (2)\n", false},
                    FaultCase{"VanishesWhileReadingBack", "update firmware.hex", "MPUSB_SIM_FAULTS",
                              "read:300:vanish", 5, "Error UPDATING! (3)\n", false},
                    FaultCase{"VerifyReadFails", "verify firmware.hex", "MPUSB_SIM_FAULTS", "read:10:vanish",
                              5, "Error reading the device's program memory!\n", true},
                    FaultCase{"ReadLastAnswerShort", "read out.hex", "MPUSB_SIM_FAULTS", "read:646:short", 5,
                              "Error reading the device's program memory!\n", true},
                    FaultCase{"EepromVanishes", "eeprom out.dat", "MPUSB_SIM_FAULTS", "eeprom:16:vanish", 5,
                              "Please connect device first!\n", true},
                    FaultCase{"UpdateMismatch", "update firmware.hex", "MPUSB_SIM_CORRUPT_READ", "0x1234", 6,
                              "Program verification failed at: 0x1234!\nUpdate FAILED!\n", false}),
    [](const testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });

TEST_F(DrevlinCliTest, VanishedDeviceStopsTheWritePassWhereItWas) {
    ScopedEnv fault("MPUSB_SIM_FAULTS", "write:100:vanish");
    const CliRun run = Run("update firmware.hex");
    EXPECT_EQ(run.status, 5);
    // Compared as a whole: the unfinished pass is reported at the percentage it reached, and no
    // Read or Verify line may follow it.
    EXPECT_EQ(run.err, "Erase 100%\nWrite 12%\nError UPDATING! (2)\n" + std::string(INCOMPLETE_PROGRAM_LINE));
    EXPECT_FALSE(Contains(SimLog(), "Write read")) << "no read-back after the device vanished";
}

// ---- verify, read, eeprom ----------------------------------------------------

TEST_F(DrevlinCliTest, VerifyReportsAMatchOrTheFirstDifferenceAndChangesNothing) {
    ASSERT_EQ(Run("update firmware.hex").status, 0);
    EXPECT_EQ(Run("verify firmware.hex").status, 0);

    Bytes state = State();
    // Two bytes are changed so that the test can tell the first difference from any other: 0x2345
    // has to be named, not 0x7FFF. The state file starts with program memory at address 0, so an
    // address is also the index.
    state[0x2345] ^= 0x01;
    state[0x7FFF] ^= 0x80;
    WriteBinaryFile(StatePath(), state);
    // The update above has logged its own erase and writes. Without emptying the log, the check at
    // the end would find those and fail.
    WriteTextFile(m_dir.File("sim.log"), "");

    const CliRun run = Run("verify firmware.hex");
    EXPECT_EQ(run.status, 6);
    // The verdict goes to standard output and the progress to standard error, so a script can read
    // the one without the other.
    EXPECT_EQ(run.out, "Differs: the device does not hold firmware.hex; first difference at 0x2345.\n");
    EXPECT_EQ(run.err, "Read 100%\n");
    EXPECT_EQ(State(), state);
    const std::string log = SimLog();
    EXPECT_FALSE(Contains(log, "Write erase") || Contains(log, "Write write") ||
                 Contains(log, "Write eeprom"))
        << log;
}

TEST_F(DrevlinCliTest, ReadWritesProgramMemoryThatObjcopyTurnsBackIntoTheSameBytes) {
    const CliRun run = Run("read out.hex");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "Saved program memory 0x0700-0x7FFF to out.hex.\n");
    // Converting with objcopy checks the written file with a reader other than the program's own.
    // Equal bytes and equal length mean that its records span the range with no byte lost or
    // shifted.
    EXPECT_EQ(Objcopy(m_dir.File("out.hex")), ProgramRange(m_initialState));
    EXPECT_EQ(State(), m_initialState);
}

TEST_F(DrevlinCliTest, EepromWritesTheRaw256Bytes) {
    // The file exists beforehand with 13 bytes of other content, so the comparison below also
    // shows that it is replaced and not appended to.
    WriteTextFile(m_dir.File("out.dat"), "an older copy");
    const CliRun run = Run("eeprom out.dat");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(ReadBinaryFile(m_dir.File("out.dat")), Eeprom(m_initialState));
    EXPECT_EQ(State(), m_initialState);
}

TEST_F(DrevlinCliTest, OutputThatCannotBeWrittenHasItsOwnStatus) {
    for (const char* arguments : {"read missing-folder/out.hex", "eeprom missing-folder/out.dat"}) {
        const CliRun run = Run(arguments);
        EXPECT_EQ(run.status, 7) << arguments;
        // "missing-folder/out." is the part the two names share, so one check serves both
        // commands. The missing folder is not created for the user.
        EXPECT_TRUE(Contains(run.err, "Cannot write the file:\nmissing-folder/out.")) << run.err;
        EXPECT_EQ(run.out, "");
    }
}

// ---- The lines drevlin-cli adds: why, and what to do next ---------------------

struct FileReasonCase {
    const char* name;
    const char* arguments;
    const char* prepare;  // a shell command run first in the test's folder, or nullptr
    int status;
    // Compared as one piece, so the reason has to come directly after the message, with nothing in
    // between.
    const char* lines;  // the window program's text, then the added line
};

class FileReasonTest : public DrevlinCliTest, public testing::WithParamInterface<FileReasonCase> {};

TEST_P(FileReasonTest, TheSystemsReasonFollowsTheMessage) {
    const FileReasonCase& c = GetParam();
    if (c.prepare) {
        // A preparation that fails ends the test here; otherwise the program would meet a
        // different situation from the one the row describes.
        ASSERT_EQ(Shell(c.prepare).status, 0) << c.prepare;
    }
    const CliRun run = Run(c.arguments);
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_TRUE(Contains(run.err, c.lines)) << run.err;
    EXPECT_EQ(LinesOver79(run.err), "") << "lines an 80-column console wraps";
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(State(), m_initialState);
}

// Root may write anything the permissions forbid: the unwritable outputs are a
// folder in the way, a missing folder on the way and a device.
INSTANTIATE_TEST_SUITE_P(
    Files, FileReasonTest,
    testing::Values(
        FileReasonCase{"MissingFirmwareFile", "update given.hex", nullptr, 3,
                       "Cannot open the firmware file:\ngiven.hex\n"
                       "drevlin-cli: given.hex: No such file or directory\n"},
        FileReasonCase{"FolderAsFirmwareFile", "update given.hex", "mkdir given.hex", 3,
                       "Cannot open the firmware file:\ngiven.hex\ndrevlin-cli: given.hex: Is a directory\n"},
        FileReasonCase{"FolderAsFileToVerify", "verify given.hex", "mkdir given.hex", 3,
                       "drevlin-cli: given.hex: Is a directory\n"},
        FileReasonCase{"OutputInAMissingFolder", "read missing-folder/out.hex", nullptr, 7,
                       "Cannot write the file:\nmissing-folder/out.hex\n"
                       "drevlin-cli: missing-folder/out.hex: No such file or directory\n"},
        FileReasonCase{"FolderInTheWayOfTheOutput", "eeprom taken", "mkdir taken", 7,
                       "Cannot write the file:\ntaken\ndrevlin-cli: taken: Is a directory\n"},
        FileReasonCase{"FileInTheWayOfTheFolder", "eeprom plain/out.dat", "touch plain", 7,
                       "drevlin-cli: plain/out.dat: Not a directory\n"},
        FileReasonCase{"DeviceAsOutput", "read /dev/full", nullptr, 7,
                       "Cannot write the file:\n/dev/full\ndrevlin-cli: /dev/full: not a regular file\n"}),
    [](const testing::TestParamInfo<FileReasonCase>& info) { return std::string(info.param.name); });

// A write the system stops half way (here a file size limit of 512 bytes,
// below the HEX file's size and above the messages'; on a stick, its being
// pulled out) leaves nothing at the path to tell why: the reason is the
// error the write met.
TEST_F(DrevlinCliTest, AWriteStoppedHalfWayIsNamedByTheErrorItMet) {
    // The old content is there to show at the end that a failed write does not cost the user the
    // previous copy.
    WriteTextFile(m_dir.File("out.hex"), "the old copy");
    // Going over the limit normally kills a process with SIGXFSZ. An ignored signal stays ignored
    // across exec, so the program survives and its write fails with EFBIG instead. Because of
    // exec, the status is the program's own and not the shell's.
    const CliRun run = Shell("ulimit -f 1; trap '' XFSZ; exec '" DREVLIN_CLI "' read out.hex");
    EXPECT_EQ(run.status, 7) << run.err;
    EXPECT_TRUE(Contains(run.err, std::string("Cannot write the file:\nout.hex\ndrevlin-cli: out.hex: ") +
                                      std::strerror(EFBIG) + "\n"))
        << run.err;
    // This rules out writing over the old file in place: the new content may take its path only
    // once it is complete.
    EXPECT_EQ(ReadTextFile(m_dir.File("out.hex")), "the old copy");
}

TEST_F(DrevlinCliTest, DamagedFileGetsNoReasonLine) {
    WriteTextFile(m_dir.File("given.hex"), DAMAGED_FILE);
    const CliRun run = Run("update given.hex");
    EXPECT_EQ(run.status, 3);
    // The added line gives the system's reason for a failed open or read. This file was read
    // without an error and refused for its content, so there is no such reason to give.
    EXPECT_FALSE(Contains(run.err, "drevlin-cli: given.hex")) << "the file could be read: " << run.err;
}

// Only a copy that cannot be stored is tolerated. If reading the EEPROM from the device fails, as
// in the EepromBackupShort row, the update ends with status 5 before the erase.
TEST_F(DrevlinCliTest, EepromCopyInAFolderInTheWayIsNamedAndTheUpdateGoesOn) {
    MakeDirs(m_dir.File("eeprom.dat"));
    const CliRun run = Run("update firmware.hex");
    EXPECT_EQ(run.status, 0) << run.err;
    // The first line uses the short name, the second the full path, so the user can find the
    // folder that is in the way.
    EXPECT_TRUE(Contains(run.err,
                         "The EEPROM copy could not be written to eeprom.dat; the update goes on.\n"
                         "drevlin-cli: " +
                             RealDir() + "/eeprom.dat: Is a directory\n"))
        << run.err;
    EXPECT_EQ(run.out, "Updated: the device holds firmware.hex.\n") << "no EEPROM copy to name";
    EXPECT_EQ(ProgramRange(State()), m_expectedImage);
}

// The RUNPATH written into drevlin-cli, read by readelf, with $ORIGIN replaced
// by the program's folder as the loader does.
std::string RunpathFolder() {
    // readelf prints the entry as "(RUNPATH) Library runpath: [folder]"; sed prints only what
    // stands between the brackets. The backslashes are doubled for the C++ literal.
    const std::string command = "readelf -d '" DREVLIN_CLI "' | sed -n 's/.*(RUNPATH).*\\[\\(.*\\)\\]/\\1/p'";
    std::FILE* pipe = popen(command.c_str(), "r");
    std::string runpath;
    // If the pipe cannot be opened or there is no such entry, the result stays empty, and the
    // caller's ASSERT_FALSE reports it.
    if (pipe) {
        // fgets hands over a longer line in several pieces, which the loop joins, so this size
        // does not limit the path.
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, pipe)) runpath += buffer;
        pclose(pipe);
    }
    while (!runpath.empty() && runpath.back() == '\n') runpath.pop_back();
    const std::string origin = std::filesystem::canonical(DREVLIN_CLI).parent_path().string();
    const std::string::size_type at = runpath.find("$ORIGIN");
    // 7 is the length of "$ORIGIN".
    if (at != std::string::npos) runpath.replace(at, 7, origin);
    // Turns a path such as /x/bin/../lib into /x/lib by its text alone, without looking at the
    // disk, to match the form in which the message names the folder.
    return std::filesystem::path(runpath).lexically_normal().string();
}

// The line is wrapped to the console between words. A folder longer than a
// line, with spaces in its name, stays whole on a line of its own.
TEST_F(DrevlinCliTest, MissingLibraryTellsWhereItWasLookedForAndHowToPointAtIt) {
    const std::string runpath = RunpathFolder();
    ASSERT_FALSE(runpath.empty()) << "drevlin-cli carries a RUNPATH";
    const std::string spaced =
        m_dir.File("a folder whose name is longer than a line of the console, with spaces in it");
    MakeDirs(spaced);
    struct {
        std::string folder;
        // The lines the message is allowed to have beyond 79 columns: none for a short folder, and
        // exactly the folder's own line for the long one.
        std::string linesOver79;
    } const cases[] = {{m_dir.Path(), ""}, {spaced, "(" + spaced + "),\n"}};
    for (const auto& c : cases) {
        // Declared inside the loop, so the variable is put back before the next folder is tried.
        ScopedEnv emptyFolder("LD_LIBRARY_PATH", c.folder.c_str());
        const CliRun run = Run("verify firmware.hex");
        EXPECT_EQ(run.status, 4);
        // Where the lines break depends on how long the paths are on the machine running the test,
        // so both sides are compared with the wrapping undone.
        EXPECT_EQ(Unwrapped(run.err),
                  Unwrapped("Error loading mpusbapi.dll\n"
                            "drevlin-cli: libmpusbapi.so was looked for in LD_LIBRARY_PATH (" +
                            c.folder + "), in this program's RUNPATH folder " + runpath +
                            " and in the system's library folders: name its folder in LD_LIBRARY_PATH or "
                            "install it into " +
                            runpath + ".\n"));
        // Searching backwards from position 0 can match only at the start of the text. This looks
        // at the text as printed, which the unwrapped comparison above cannot do.
        EXPECT_EQ(run.err.rfind("Error loading mpusbapi.dll\ndrevlin-cli: libmpusbapi.so was looked for", 0),
                  0u)
            << run.err;
        // Searched in the wrapped text, so it fails if a line break falls at one of the blanks in
        // the folder's name.
        EXPECT_TRUE(Contains(run.err, "(" + c.folder + "),")) << run.err;
        EXPECT_EQ(LinesOver79(run.err), c.linesOver79) << "lines an 80-column console wraps";
        EXPECT_EQ(SimLog(), "");
    }
}

// ---- probe -------------------------------------------------------------------

// The simulated device's identification answer: the header, then the text.
std::string IdentifyHex() {
    // These five bytes and the nine of the text make up the 14 that probe reports.
    std::string hex = "7a 09 00 00 00";
    for (const char c : std::string(MPUSB_IDENT_TEXT)) {
        // Room for the blank, two digits and the terminating zero.
        char byte[4];
        // Without the cast, a character above 0x7F could be negative where char is signed and
        // would print as eight digits, which the buffer would cut off.
        std::snprintf(byte, sizeof byte, " %02x", static_cast<unsigned char>(c));
        hex += byte;
    }
    return hex;
}

TEST_F(DrevlinCliTest, ProbeNamesTheLibraryCountsTheDeviceOpensThePipesAndShowsTheAnswer) {
    const CliRun run = Run("probe");
    EXPECT_EQ(run.status, 0) << run.err;
    // probe prints the path of the library that was really loaded, links resolved, so the expected
    // path has to be resolved as well.
    const std::string library = std::filesystem::canonical(SIM_LIB_DIR "/libmpusbapi.so").string();
    // The whole output is compared. The bytes sent and the bytes answered are the same here, so
    // IdentifyHex() serves for both.
    EXPECT_EQ(run.out, "library: " + library +
                           ", version 1.0 (0x00010000)\n"
                           "bootloader devices (vid_04d8&pid_000b): 1\n"
                           "pipes: write (OUT) open, read (IN) open\n"
                           "identify sent: " +
                           IdentifyHex() + "\nidentify answer (14 of 14 bytes): " + IdentifyHex() + "\n");
    EXPECT_EQ(run.err, "");
    // Only Identify went to the device: nothing erased or written.
    EXPECT_EQ(State(), m_initialState);
    EXPECT_TRUE(Contains(SimLog(), "GetDLLVersion")) << SimLog();
    EXPECT_FALSE(Contains(SimLog(), "erase")) << SimLog();
    EXPECT_FALSE(Contains(SimLog(), "write ")) << SimLog();
}

struct ProbeCase {
    const char* name;
    const char* variable;
    const char* value;
    int status;
    const char* lastResult;  // how the last line on standard output begins
    const char* message;     // what standard error holds
};

class ProbeTest : public DrevlinCliTest, public testing::WithParamInterface<ProbeCase> {};

// Each row breaks one step, so the last line printed has to be about that step: a later line would
// mean that probe went on after a failure.
TEST_P(ProbeTest, StopsAtTheFirstStepThatFailsAndSaysWhatToDo) {
    const ProbeCase& c = GetParam();
    const std::string value = std::string(c.value) == "EMPTY_DIR" ? m_dir.Path() : c.value;
    ScopedEnv fault(c.variable, value.c_str());
    const CliRun run = Run("probe");
    EXPECT_EQ(run.status, c.status) << run.err;
    // The output ends with a newline; starting at size - 2 skips it and finds the one before the
    // last line. For "a\nb\n" the search starts at 2, finds 1 and leaves "b\n". If there is just
    // one line, nothing is found and the whole text is taken.
    const std::size_t lastLine = run.out.rfind('\n', run.out.size() - 2);
    const std::string last = run.out.substr(lastLine == std::string::npos ? 0 : lastLine + 1);
    EXPECT_EQ(last.rfind(c.lastResult, 0), 0u) << run.out;
    EXPECT_TRUE(Contains(run.err, c.message)) << run.err;
    EXPECT_EQ(LinesOver79(run.err), "") << "lines an 80-column console wraps";
    EXPECT_EQ(State(), m_initialState);
}

// The rows follow the order of the steps: library, device count, pipes, Identify. Failing to reach
// the device gives status 4; once the pipes are open, a missing or short answer is a transfer
// failure, status 5.
INSTANTIATE_TEST_SUITE_P(
    Probe, ProbeTest,
    testing::Values(
        ProbeCase{"NoLibrary", "LD_LIBRARY_PATH", "EMPTY_DIR", 4,
                  "library: not loaded (Error loading mpusbapi.dll)",
                  "drevlin-cli: libmpusbapi.so was looked for in LD_LIBRARY_PATH"},
        ProbeCase{"NoDevice", "MPUSB_SIM_DEVICES", "0", 4, "bootloader devices (vid_04d8&pid_000b): 0",
                  "drevlin-cli: no device in its bootloader answers to vid_04d8&pid_000b: plug the\n"
                  "device in, started in its bootloader, and try again.\n"},
        ProbeCase{"ReadPipeHeld", "MPUSB_SIM_FAIL_OPEN", "in", 4,
                  "pipes: write (OUT) open, read (IN) not open",
                  "drevlin-cli: another program holds the device (drevlin, or another\n"
                  "drevlin-cli): close it, then try again.\n"},
        ProbeCase{"BothPipesHeld", "MPUSB_SIM_FAIL_OPEN", "both", 4,
                  "pipes: write (OUT) not open, read (IN) not open", "another program holds the device"},
        ProbeCase{"NoAnswer", "MPUSB_SIM_FAULTS", "identify:1:none", 5, "identify answer: none (Error Code ",
                  ""},
        ProbeCase{"ShortAnswer", "MPUSB_SIM_FAULTS", "identify:1:short", 5,
                  "identify answer (13 of 14 bytes): 7a 09 00 00 00", ""}),
    [](const testing::TestParamInfo<ProbeCase>& info) { return std::string(info.param.name); });

TEST_F(DrevlinCliTest, VanishedInTheWritePassSaysToUpdateAgainWhichThenSucceeds) {
    {
        // The inner block ends the fault's life, so the second run below meets a device that works
        // again.
        ScopedEnv fault("MPUSB_SIM_FAULTS", "write:300:vanish");
        const CliRun run = Run("update firmware.hex");
        EXPECT_EQ(run.status, 5);
        EXPECT_TRUE(Contains(run.err, std::string("Error UPDATING! (2)\n") + INCOMPLETE_PROGRAM_LINE))
            << run.err;
        // Makes sure that the fault really left the program unfinished; otherwise the second
        // update would prove nothing.
        EXPECT_NE(ProgramRange(State()), m_expectedImage);
    }
    // What the line promises: the bootloader is still there and takes the update.
    const CliRun again = Run("update firmware.hex");
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(ProgramRange(State()), m_expectedImage);
    EXPECT_EQ(BootloaderArea(State()), BootloaderArea(m_initialState));
}

// The two faults lie on either side of the critical stretch: the EEPROM copy fails before the
// erase, and the read-back fails after the last write. In neither case is the program left half
// written, so the advice would mislead.
TEST_F(DrevlinCliTest, OtherTransferFailuresSayNothingOfAnIncompleteProgram) {
    for (const char* fault : {"read:300:vanish", "eeprom:3:short"}) {
        ScopedEnv faults("MPUSB_SIM_FAULTS", fault);
        const CliRun run = Run("update firmware.hex");
        EXPECT_EQ(run.status, 5) << fault;
        EXPECT_FALSE(Contains(run.err, "incomplete")) << fault << ": " << run.err;
    }
}

// ---- Round trip --------------------------------------------------------------

TEST_F(DrevlinCliTest, ReadThenUpdateAnotherDevicePutsTheSameProgramOnIt) {
    // Device A holds a program; its copy goes to a.hex.
    ASSERT_EQ(Run("read a.hex").status, 0);

    // Device B: another bootloader, program and EEPROM.
    const Bytes stateB = DeviceState(2);
    // From here on the simulated device lives in b.bin, and State() still reads device A's file.
    // That is why B's memory is read by its path below.
    ScopedEnv deviceB("MPUSB_SIM_STATE", m_dir.File("b.bin").c_str());
    WriteBinaryFile(m_dir.File("b.bin"), stateB);
    const CliRun update = Run("update a.hex");
    ASSERT_EQ(update.status, 0) << update.err;

    const Bytes afterB = ReadBinaryFile(m_dir.File("b.bin"));
    EXPECT_EQ(ProgramRange(afterB), ProgramRange(m_initialState)) << "B holds A's program";
    // The HEX file holds nothing below 0x0700 and no EEPROM data, so these parts of B have to stay
    // as they were, different from A's.
    EXPECT_EQ(BootloaderArea(afterB), BootloaderArea(stateB)) << "B keeps its own bootloader";
    EXPECT_EQ(Eeprom(afterB), Eeprom(stateB));
    EXPECT_EQ(Run("verify a.hex").status, 0) << "B";

    // Overrides the setting for B in the same scope. The two objects are destroyed in reverse
    // order, so the value from before the test is the last one put back.
    ScopedEnv deviceA("MPUSB_SIM_STATE", StatePath().c_str());
    EXPECT_EQ(Run("verify a.hex").status, 0) << "A";
    // Device A was only read and verified, so its memory has to be the same as at the start.
    EXPECT_EQ(State(), m_initialState);
}

}  // namespace
