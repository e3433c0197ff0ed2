// Settings as the window shows them, then taken back by Save: the record's
// inputs that result, and the settings the save refuses.

#include "logic/save_decision.h"

#include <gtest/gtest.h>

namespace {

// A common starting point: each test changes only the fields its case is about. ActivitiesEnd is a
// text with two uses, a number of days under NumberOfDays ("90" here) and an end date under
// DownloadPeriod.
DownloadSettings Defaults() {
    DownloadSettings s;
    s.Overview = s.Technical = s.EventsAndFaults = s.DetailedSpeed = s.Activities = true;
    s.ActivitiesFormLast = NumberOfDays;
    s.ActivitiesEnd = "90";
    s.fileNameC = "cn_f_s_dt.DDD";
    s.fileNameV = "cr_dt.DDD";
    return s;
}

TEST(ShownControlValues, StoredValuesAsTheControlsHoldThem) {
    // The mode, start, end and fileType members are stored settings; checked, days, from, to and
    // extension are what the controls should then hold.
    const struct {
        const char* name;
        std::int32_t mode;
        const char* start;
        const char* end;
        int fileType;
        std::int32_t checked;
        // 300 keeps its low eight bits, 300 - 256 = 44. "abc" counts as 0 and is raised to 1,
        // while 255 is lowered to 250. In the other modes 7 is expected, even where the end text
        // is "30".
        int days;
        // Whether a date is present, not which one. "2010-06-3" lacks a digit and gives no end
        // date, yet the start date beside it still counts.
        bool from, to;
        int extension;
    } cases[] = {
        {"days cut to eight bits", NumberOfDays, "", "300", 0, NumberOfDays, 44, false, false, 0},
        {"0 days kept to the control's range", NumberOfDays, "", "abc", 0, NumberOfDays, 1, false, false, 0},
        {"255 days kept to the control's range", NumberOfDays, "", "255", 0, NumberOfDays, 250, false, false,
         0},
        {"mode outside 0-3", 7, "2010-06-01", "30", 0, FromLastDownload, 7, false, false, 0},
        {"dates only in a period", AllActivities, "2010-06-01", "2010-06-30", 0, AllActivities, 7, false,
         false, 0},
        {"period dates", DownloadPeriod, "2010-06-01", "2010-06-3", 0, DownloadPeriod, 7, true, false, 0},
        {"file type outside the list", NumberOfDays, "", "90", 9, NumberOfDays, 90, false, false, 0},
        {"file type 4", NumberOfDays, "", "90", 4, NumberOfDays, 90, false, false, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DownloadSettings s = Defaults();
        s.ActivitiesFormLast = c.mode;
        s.ActivitiesStart = c.start;
        s.ActivitiesEnd = c.end;
        s.FileType = static_cast<std::uint8_t>(c.fileType);
        const SaveControlValues v = ShownControlValues(s);
        // Stops the test before the next line could read an empty optional; the remaining cases
        // are then not run.
        ASSERT_TRUE(v.checkedMode.has_value());
        EXPECT_EQ(*v.checkedMode, c.checked);
        EXPECT_EQ(v.days, c.days);
        EXPECT_EQ(v.from.has_value(), c.from);
        EXPECT_EQ(v.to.has_value(), c.to);
        EXPECT_EQ(v.extensionIndex, c.extension);
    }
}

TEST(SaveDecision, ShownSettingsSavedAsTheWindowSavesThem) {
    DownloadSettings s = Defaults();
    s.ActivitiesFormLast = 7;  // shown as "From last download", saved as 0
    s.FileType = 9;            // shown as "DDD", saved as 0
    const SaveDecision d = DecideSave(s, ShownControlValues(s));
    ASSERT_FALSE(d.Refused()) << d.refusal;
    EXPECT_EQ(d.settings.ActivitiesFormLast, FromLastDownload);
    EXPECT_EQ(d.settings.FileType, 0);
    EXPECT_EQ(d.inputs.mode, FromLastDownload);

    // Starts afresh, so that the file type 9 from the first half does not carry over.
    s = Defaults();
    s.Activities = false;
    s.ActivitiesFormLast = 7;  // kept while activities are off
    const SaveDecision off = DecideSave(s, ShownControlValues(s));
    ASSERT_FALSE(off.Refused());
    EXPECT_EQ(off.settings.ActivitiesFormLast, 7);
    // Defaults put "90" here, so the empty text shows that the save clears the end while it keeps
    // the unknown mode 7.
    EXPECT_TRUE(off.settings.ActivitiesEnd.empty());
}

TEST(SaveDecision, RefusedSettings) {
    const struct {
        const char* name;
        std::int32_t mode;
        const char* start;
        const char* end;
        const char* card;
        // Only a part of the message is compared. A single date is enough to get past the "Invalid
        // start and end date" refusal: the two out-of-range cases leave the other date empty and
        // are refused for their own date.
        const char* refusalPart;
    } cases[] = {
        {"period without dates", DownloadPeriod, "", "", "c", "Invalid start and end date"},
        {"period with short date texts", DownloadPeriod, "2010-1-1", "2010-1-2", "c",
         "Invalid start and end date"},
        {"date before 1970", DownloadPeriod, "1969-12-31", "", "c", "1969-12-31 cannot be stored"},
        {"date after 2106-02-07", DownloadPeriod, "", "2106-02-08", "c", "2106-02-08 cannot be stored"},
        {"17-character template", NumberOfDays, "", "90", "abcdefghijklmnopq", "longer than 16"},
        {"template outside ISO-8859-1", NumberOfDays, "", "90", "\xE2\x82\xAC", "cannot store"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DownloadSettings s = Defaults();
        s.ActivitiesFormLast = c.mode;
        s.ActivitiesStart = c.start;
        s.ActivitiesEnd = c.end;
        // Decoded as UTF-8, the three bytes of the last case become one character, the euro sign,
        // so that case fails on its character set and not on its length.
        s.fileNameC = wxString::FromUTF8(c.card);
        const SaveDecision d = DecideSave(s, ShownControlValues(s));
        EXPECT_TRUE(d.Refused());
        EXPECT_NE(d.refusal.find(c.refusalPart), wxString::npos) << d.refusal;
    }
    // Period dates at the record's limits are saved.
    DownloadSettings s = Defaults();
    s.ActivitiesFormLast = DownloadPeriod;
    s.ActivitiesStart = "1970-01-01";
    // An unsigned 32-bit count of seconds from 1970 runs out during this day. Both dates lie one
    // day inside the refused 1969-12-31 and 2106-02-08.
    s.ActivitiesEnd = "2106-02-07";
    EXPECT_FALSE(DecideSave(s, ShownControlValues(s)).Refused());
}

}  // namespace
