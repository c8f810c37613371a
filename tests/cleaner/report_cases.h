// The control files of the cleaner's reports and what the screen shows after each, shared by the
// host tests and the DOSBox run.
#pragma once

#include <string>
#include <vector>

// A control file and what the screen shows below the banner when the run has ended.
struct ReportCase {
    const char* name;
    std::string control;           // the control file's bytes (none: no file at all)
    std::vector<std::string> args; // the cleaner's command line
    std::vector<std::string> rows; // rows 10 on, in order; the row after them is empty
    int exit_code;
};

inline std::string records(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    return text;
}

inline std::vector<std::string> eleven(const std::string& keyword,
                                       const std::vector<std::string>& v) {
    std::vector<std::string> lines;
    for (const std::string& value : v)
        lines.push_back(keyword + " " + value);
    return lines;
}

inline const std::vector<std::string> drive_letters = {"C", "D", "E", "F", "G", "H",
                                                       "I", "J", "K", "L", "M"};
inline const std::vector<std::string> extensions = {".A", ".B", ".C", ".D", ".E", ".F",
                                                    ".G", ".H", ".I", ".J", ".K"};

inline const ReportCase report_cases[] = {
    {"NoParameter", "", {}, {"ERROR ON OPENING CONTROL FILE: CHECK PATHNAME!!"}, 1},
    {"NoSuchFile", "", {"NOSUCH.CTL"}, {"ERROR ON OPENING CONTROL FILE: CHECK PATHNAME!!"}, 1},
    {"EmptyFile", "", {"C.CTL"}, {}, 0},
    {"LastLineWithoutLineEnd", "*END\r\n*OPUT X.BAT", {"C.CTL"}, {}, 0},
    {"LoneCarriageReturnAtTheEnd",
     "*FOO\r\n*END\r",
     {"C.CTL"},
     {"ILLEGAL KEYWORD IN CONTROL FILE: *FOO", "RECORD SKIPPED",
      "END OF FILE DETECTED ON CONTROL FILE: CHECK DATA!!"},
     0},
    {"ElevenDrives",
     records(eleven("*DISK", drive_letters)),
     {"C.CTL"},
     {"MORE THEN 10 DRIVES SPECIFIED: CHECK DATA!!", "C", "D", "E", "F", "G", "H", "I", "J", "K",
      "L"},
     0},
    {"DriveNotMountedEndsTheReading",
     records({"*DISK C", "*DISK Q", "*FOO"}),
     {"C.CTL"},
     {"YOU SPECIFIED DRIVE WHICH ISN'T MOUNTED: Q"},
     0},
    {"DriveWhoseDirectoryIsGone",
     records({"*DISK N"}),
     {"C.CTL"},
     {"YOU SPECIFIED DRIVE WHICH ISN'T MOUNTED: N"},
     0},
    {"ElevenExtensions",
     records(eleven("*PARM", extensions)),
     {"C.CTL"},
     {"MORE THEN 10 EXTENSIONS SPECIFIED: CHECK DATA!!", ".A", ".B", ".C", ".D", ".E", ".F", ".G",
      ".H", ".I", ".J"},
     0},
    {"SecondInputPathAfterOneOutputPath",
     records({"*OPUT X.BAT", "*IPUT A", "*IPUT B", "*OPUT Y.BAT"}),
     {"C.CTL"},
     {"YOU SPECIFIED MORE THEN 1 INPUT PATH FOR 'DISK'"},
     0},
    {"EmptyInputPathStillCounts",
     records({"*IPUT", "*IPUT U:\\DISK"}),
     {"C.CTL"},
     {"YOU SPECIFIED MORE THEN 1 INPUT PATH FOR 'DISK'"},
     0},
    {"SecondOutputPath",
     records({"*OPUT X.BAT", "*OPUT Y.BAT"}),
     {"C.CTL"},
     {"YOU SPECIFIED MORE THEN 1 OUTPUT PATH"},
     0},
    {"IllegalKeywordsReadOn",
     records({"", "*END ", "*ENDE", "   ", "*DISK Q"}),
     {"C.CTL"},
     {"ILLEGAL KEYWORD IN CONTROL FILE:", "RECORD SKIPPED", "ILLEGAL KEYWORD IN CONTROL FILE: *END",
      "RECORD SKIPPED", "ILLEGAL KEYWORD IN CONTROL FILE: *ENDE", "RECORD SKIPPED",
      "ILLEGAL KEYWORD IN CONTROL FILE:", "RECORD SKIPPED",
      "YOU SPECIFIED DRIVE WHICH ISN'T MOUNTED: Q"},
     0},
    {"MissingDiskFoundBeforeAnythingRuns",
     records({"*IPUT C:\\TOOLS\\NODISK", "*OPUT CLEANUP.BAT", "*DISK D", "*PARM .BAK"}),
     {"C.CTL"},
     {"UTILITY 'DISK' DOES NOT EXIST ON SPECIFIED PATH NAME!!!"},
     0},
    {"MissingDiskInTestMode",
     records({"*TEST", "*OPUT CLEANUP.BAT", "*DISK D", "*PARM .BAK"}),
     {"C.CTL"},
     {"UTILITY 'DISK' DOES NOT EXIST ON SPECIFIED PATH NAME!!!"},
     0},
    // A device names no program: the interpreter would be handed DISK's line.
    {"InputNamingADevice",
     records({"*IPUT C:\\NUL", "*OPUT CLEANUP.BAT", "*DISK D", "*PARM .BAK"}),
     {"C.CTL"},
     {"UTILITY 'DISK' DOES NOT EXIST ON SPECIFIED PATH NAME!!!"},
     0},
    // An output path through a device's name would send DISK's list to the device: read as a
    // file's name, CON.:L is CON with an extension, and nothing lies below NUL.
    {"OutputNamingADeviceBeforeAColon",
     records({"*IPUT %TOOLS%\\DISK", "*OPUT CON.:L", "*DISK D", "*PARM .BAK"}),
     {"C.CTL"},
     {"YOUR OUTPUT BATFILE HAS NOT BEEN CREATED! CHECK PATHNAME!"},
     0},
    {"OutputBelowADevice",
     records({"*IPUT %TOOLS%\\DISK", "*OPUT NUL\\CLEANUP.BAT", "*DISK D", "*PARM .BAK"}),
     {"C.CTL"},
     {"YOUR OUTPUT BATFILE HAS NOT BEEN CREATED! CHECK PATHNAME!"},
     0},
    // A "%" left at the end of "*IPUT" and "*PARM" by their reading (TOOLS names DISK's
    // directory) would be expanded again with DISK's line, which would lose the switches and the
    // pattern (DISK runs alone): the run stops before anything runs.
    {"InputEndingInAPercentSign",
     records({"*IPUT %TOOLS%\\DISK%", "*OPUT CLEANUP.BAT", "*DISK D", "*PARM .BAK"}),
     {"C.CTL"},
     {"UTILITY 'DISK' DOES NOT EXIST ON SPECIFIED PATH NAME!!!"},
     0},
    {"InputAndExtensionWithPercentSigns",
     records({"*IPUT %TOOLS%\\DISK%", "*OPUT CLEANUP.BAT", "*DISK D", "*PARM .B%"}),
     {"C.CTL"},
     {"UTILITY 'DISK' DOES NOT EXIST ON SPECIFIED PATH NAME!!!"},
     0},
    // A ">" in "*IPUT" or "*PARM" would redirect DISK's line there, its switches and batch file
    // with it: the run stops before anything runs.
    {"InputHoldingARedirection",
     records({"*IPUT %TOOLS%\\DISK>LIST.TXT", "*OPUT CLEANUP.BAT", "*DISK D", "*PARM .BAK"}),
     {"C.CTL"},
     {"UTILITY 'DISK' DOES NOT EXIST ON SPECIFIED PATH NAME!!!"},
     0},
    {"ExtensionHoldingARedirection",
     records({"*IPUT %TOOLS%\\DISK", "*OPUT CLEANUP.BAT", "*DISK D", "*PARM .B>K"}),
     {"C.CTL"},
     {"UTILITY 'DISK' DOES NOT EXIST ON SPECIFIED PATH NAME!!!"},
     0},
};

// The settings a record yields, seen in the batch file a test run has DISK write.
struct ColumnCase {
    const char* name;
    std::vector<std::string> records; // after column_records
    char drive;                       // whose root gets the batch file
    std::string header;               // the REM line DISK writes for the pattern and drive
};

inline const ColumnCase column_cases[] = {
    {"ExtensionCutAtItsField",
     {"*DISK C", "*PARM .BACKUPFILE"},
     'C',
     "REM DISK /T /B *.BACKUPFI ON C:"},
    {"KeywordAndValueTogether", {"*DISKD", "*PARM.TMP"}, 'D', "REM DISK /T /B *.TMP ON D:"},
    {"IndentedInSmallLetters", {"   *disk d", "\t*parm   .tmp"}, 'D', "REM DISK /T /B *.TMP ON D:"},
    {"ThreeBlanksBeforeTheValue", {"*DISK   D", "*PARM .TMP"}, 'D', "REM DISK /T /B *.TMP ON D:"},
    {"TildeCode", {"*DISK C", "*PARM .~66AK"}, 'C', "REM DISK /T /B *.BAK ON C:"},
    {"DriveAfterTheEndRecord",
     {"*END", "*DISK D", "*PARM .OLD"},
     'D',
     "REM DISK /T /B *.OLD ON D:"},
};

// The records every column case starts with; TOOLS names the directory of DISK.
inline const std::vector<std::string> column_records = {"*IPUT %TOOLS%\\DISK", "*OPUT CLEANUP.BAT",
                                                        "*TEST"};
