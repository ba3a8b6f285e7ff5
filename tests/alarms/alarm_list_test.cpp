/*
 * Tests of TAlarms, the alarm list, with a fake clock that each test sets by hand. Each test
 * builds a TAlarms over an ini file in a temporary folder, with fakes for the list view, the
 * enable and label switches, the wake timer, the local-to-UTC zone and error reports, and records
 * every alarm the fire handler receives. A test moves the clock with now.Set and then calls Tick,
 * which finds due alarms and fires them; Refresh rereads the file, and RecalcAll recomputes
 * occurrences after a clock change. The assertions check the fired records, the records read back
 * from the file, the list rows, the wake log and the error texts.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <map>

#include "alarm_fakes.h"
#include "alarms/alarm_list.h"
#include "ini_text.h"

using namespace vt;
using namespace vt::test;

namespace {

// Builds an enabled alarm with a message, every weekday set and the default active window, so that
// each test sets only the fields it checks.
TAlRecord Make(const wchar_t* type, TDateTime when) {
    TAlRecord a;
    a.Type = type;
    a.DateTime = when;
    a.Enabled = true;
    a.MessageEn = true;
    a.Message = L"m";
    a.Weeks = L"1111111";
    a.AfterTime = kDefaultAfterTime;
    a.BeforeTime = kDefaultBeforeTime;
    return a;
}

// The clock starts at 06:00 on Monday 4 March 2024. Every fired record lands in `fired`, and
// `extra` lets a test run its own code inside the handler while a scan is under way.
class AlarmList : public testing::Test {
protected:
    TempDir dir;
    std::wstring path = dir.File(L"alarms.ini");
    FakeNow now{At(2024, 3, 4, 6, 0)};   // a Monday
    FakeList list;
    FakeSwitches switches;
    FakeWakeTimer::Log wake;
    FakeEuropeZone zone;
    std::vector<TAlRecord> fired;
    FakeErrors reported;
    // An alias for the fake sink's texts, so that tests compare report texts directly.
    std::vector<std::wstring>& errors = reported.texts;
    std::function<void(const TAlRecord&)> extra;
    std::unique_ptr<TAlarms> alarms;

    void SetUp() override { Open(); }
    // Rebuilds the list over the same path. The old instance is destroyed before the new one opens
    // the file, so two instances never hold it at the same time.
    void Open() {
        TAlarmsSeams seams;
        seams.list = &list;
        seams.switches = &switches;
        // The fake writes into the fixture's `wake` log, which outlives each TAlarms, so a
        // reopened list logs into the same place.
        seams.wakeTimer = std::make_unique<FakeWakeTimer>(wake);
        seams.localToUtc = &zone;
        alarms.reset();
        alarms = std::make_unique<TAlarms>(
            path, now,
            [this](const TAlRecord& a) {
                fired.push_back(a);
                if (extra) extra(a);
            },
            reported, std::move(seams));
    }
    // Returns the id that AddAlarm gives: numbering starts at 1, and AddAlarm gives 0 when nothing
    // could be written.
    int Add(const TAlRecord& a) { return alarms->AddAlarm(a); }
    TAlRecord Stored(int id) { return alarms->ReadAlarm(id); }
};

// A ten-thousandth of a day is 8640 ms, so 8600 ms late still counts as on time while 8700 ms late
// counts as missed. Each round adds a fresh alarm and deletes it again.
TEST_F(AlarmList, MissedBoundaryIsTenThousandthOfADay) {
    struct { int ms; bool missed; } cases[] = {{5000, false}, {8600, false}, {8700, true}, {9000, true}};
    for (auto c : cases) {
        now.Set(At(2024, 3, 4, 7, 0));
        int id = Add(Make(L"Once", At(2024, 3, 4, 8, 0)));
        // Turns the case's milliseconds into the day fraction that TDateTime counts in; for
        // example, 8700 ms is about 0.0001007 of a day, just over the boundary.
        now.Set(At(2024, 3, 4, 8, 0) + c.ms / kMSecsPerDay);
        fired.clear();
        alarms->Tick();
        ASSERT_EQ(fired.size(), 1u) << c.ms;
        EXPECT_EQ(fired[0].Missed, c.missed) << c.ms;
        EXPECT_FALSE(fired[0].Reminder);
        // Deleting and then refreshing empties the list, so the next round's alarm is alone in it.
        alarms->DeleteAlarm(id);
        alarms->Refresh();
    }
}

// At 07:59:59.999 the alarm is not due. After 2 ms more it is 1 ms past its time and rings, and
// the third Tick finds the Once alarm switched off.
TEST_F(AlarmList, DueMeansStrictlyAfterItsTime) {
    Add(Make(L"Once", At(2024, 3, 4, 8, 0)));
    // The stored text keeps 15 digits: about ten microseconds at today's dates.
    now.Set(At(2024, 3, 4, 7, 59, 59, 999));
    alarms->Tick();
    EXPECT_TRUE(fired.empty());
    now.AdvanceMs(2);
    alarms->Tick();
    EXPECT_EQ(fired.size(), 1u);
    EXPECT_FALSE(Stored(1).Enabled) << "a fired Once alarm is switched off";
    alarms->Tick();
    EXPECT_EQ(fired.size(), 1u);
}

// The handler already sees the next day's occurrence, both in the schedule and in the file. A
// handler that reads or rewrites the alarm therefore works on the advanced record.
TEST_F(AlarmList, StoresTheNextOccurrenceBeforeTheHandlerRuns) {
    Add(Make(L"Daily", At(2024, 3, 4, 7, 0)));
    TDateTime seenInTable = 0, seenInFile = 0;
    extra = [&](const TAlRecord&) {
        seenInTable = alarms->AlarmSchedule()[0].DateTime;
        seenInFile = Stored(1).DateTime;
    };
    now.Set(At(2024, 3, 4, 7, 0, 1));
    alarms->Tick();
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_EQ(Ms(fired[0].DateTime), Ms(At(2024, 3, 4, 7, 0)));
    EXPECT_EQ(Ms(seenInTable), Ms(At(2024, 3, 5, 7, 0)));
    EXPECT_EQ(Ms(seenInFile), Ms(At(2024, 3, 5, 7, 0)));
}

TEST_F(AlarmList, EnableSwitchHoldsEverythingBack) {
    Add(Make(L"Once", At(2024, 3, 4, 8, 0)));
    Add(Make(L"Daily", At(2024, 3, 5, 8, 0)));
    // Sets a reminder one minute after the clock's 06:00, that is at 06:01.
    alarms->Snooze(2, 1, false);
    switches.enabled = false;
    now.Set(At(2024, 3, 4, 8, 0, 5));
    // With the switch off, nothing rings. Once it is back on, the Once alarm, 5 s late and so
    // under 8640 ms, rings on time, and the reminder, two hours late, rings as missed.
    alarms->Tick();
    EXPECT_TRUE(fired.empty()) << "neither alarms nor reminders";
    switches.enabled = true;
    alarms->Tick();
    ASSERT_EQ(fired.size(), 2u);
    EXPECT_FALSE(fired[0].Missed);
    EXPECT_TRUE(fired[1].Reminder);
    EXPECT_TRUE(fired[1].Missed) << "the reminder was due at 06:01";
}

// Lateness is measured from the alarm's own time, not from the moment the switch came back: 30
// minutes late counts as missed.
TEST_F(AlarmList, LateAfterTheSwitchComesBackCountsAsMissed) {
    Add(Make(L"Once", At(2024, 3, 4, 8, 0)));
    switches.enabled = false;
    now.Set(At(2024, 3, 4, 8, 30));
    alarms->Tick();
    switches.enabled = true;
    alarms->Tick();
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_TRUE(fired[0].Missed);
}

// The weekday check uses the day the alarm was due, not today's Tuesday. The next Monday, 11
// March, is stored as the next occurrence.
TEST_F(AlarmList, AlarmDueBeforeMidnightFoundAfterItStillRings) {
    auto a = Make(L"Daily", At(2024, 3, 4, 23, 59, 59));
    a.Weeks = L"0100000";   // Mondays only
    Add(a);
    now.Set(At(2024, 3, 5, 0, 0, 1));   // Tuesday, two seconds late: not missed
    alarms->Tick();
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_FALSE(fired[0].Missed);
    EXPECT_EQ(Ms(Stored(1).DateTime), Ms(At(2024, 3, 11, 23, 59, 59)));
}

// RaisesEvent tests the alarm's own DateTime against its rule. For the Monthly alarm on 31 March,
// day 31 matches and day 1 does not, but a missed alarm rings whatever its day. An unknown type
// never rings.
TEST_F(AlarmList, RaiseTestUsesTheDueDay) {
    auto weekly = Make(L"Weekly", At(2024, 3, 4, 23, 59, 59));
    weekly.Week = 2;
    EXPECT_TRUE(RaisesEvent(weekly));
    auto monthly = Make(L"Monthly", At(2024, 3, 31, 23, 59, 59));
    monthly.DayOfMonth = 31;
    EXPECT_TRUE(RaisesEvent(monthly));
    monthly.DayOfMonth = 1;
    EXPECT_FALSE(RaisesEvent(monthly));
    monthly.Missed = true;
    EXPECT_TRUE(RaisesEvent(monthly));
    auto annual = Make(L"Annualy", At(2024, 12, 31, 23, 59, 59));
    annual.Day = 31;
    annual.Month = 12;
    EXPECT_TRUE(RaisesEvent(annual));
    EXPECT_FALSE(RaisesEvent(Make(L"NOTFOUND", At(2024, 3, 4))));
}

// An Hourly alarm found 45 minutes late does not fire. It moves silently to the next hour at
// minute 15, 09:15.
TEST_F(AlarmList, MissedHourlyIsMovedOnSilently) {
    auto a = Make(L"Hourly", At(2024, 3, 4, 8, 15));
    a.Min = 15;
    Add(a);
    now.Set(At(2024, 3, 4, 9, 0));
    alarms->Tick();
    EXPECT_TRUE(fired.empty());
    EXPECT_EQ(Ms(Stored(1).DateTime), Ms(At(2024, 3, 4, 9, 15)));
}

// With ActiveTime set, hours 9 through 17 ring, both ends included. A window whose start is after
// its end never rings. The default bounds reject 09:00 and accept 22:00, and with ActiveTime off,
// 03:00 rings.
TEST_F(AlarmList, ActiveWindowBoundsAreInclusive) {
    auto a = Make(L"Hourly", At(2024, 3, 4, 10, 0));
    a.ActiveTime = true;
    a.AfterTime = EncodeTime(9, 0, 0);
    a.BeforeTime = EncodeTime(17, 0, 0);
    for (int h : {8, 9, 10, 16, 17, 18}) {
        a.DateTime = At(2024, 3, 4, h, 0);
        EXPECT_EQ(RaisesEvent(a), h >= 9 && h <= 17) << h;
    }
    a.AfterTime = EncodeTime(18, 0, 0);
    a.DateTime = At(2024, 3, 4, 12, 0);
    EXPECT_FALSE(RaisesEvent(a)) << "a window that ends before it starts never rings";
    a.AfterTime = kDefaultAfterTime;
    a.BeforeTime = kDefaultBeforeTime;
    a.DateTime = At(2024, 3, 4, 9, 0);
    EXPECT_FALSE(RaisesEvent(a));
    a.DateTime = At(2024, 3, 4, 22, 0);
    EXPECT_TRUE(RaisesEvent(a));
    a.ActiveTime = false;
    a.DateTime = At(2024, 3, 4, 3, 0);
    EXPECT_TRUE(RaisesEvent(a));
}

// The label switch hides alarm 1, which has label 3. AlarmCount still counts both, but the hidden
// schedule entry stays default, the list shows only alarm 2, and the wake timer, which only alarm
// 1 asked for, is cancelled.
TEST_F(AlarmList, LabelFilterHidesListsFiringAndWaking) {
    auto business = Make(L"Once", At(2024, 3, 4, 8, 0));
    business.AlLabel = 3;
    business.Wakeup = true;
    Add(business);
    auto birthday = Make(L"Once", At(2024, 3, 4, 9, 0));
    birthday.AlLabel = 1;
    Add(birthday);
    ASSERT_TRUE(wake.armedNow);

    switches.label = 1;
    alarms->Refresh();
    ASSERT_EQ(alarms->AlarmCount(), 2);
    EXPECT_EQ(alarms->AlarmSchedule()[0], AlarmScheduleEntry{}) << "hidden entries stay empty";
    ASSERT_EQ(list.items.size(), 1u);
    EXPECT_EQ(list.items[0].id, 2);
    EXPECT_FALSE(wake.armedNow) << "a hidden alarm does not wake the machine";

    // At 08:30 the hidden alarm does not ring, and the birthday alarm is not yet due.
    now.Set(At(2024, 3, 4, 8, 30));
    alarms->Tick();
    EXPECT_TRUE(fired.empty());

    // Showing every label again lets the hidden alarm ring, 30 minutes late and so missed.
    switches.label = 0;
    alarms->Refresh();
    alarms->Tick();
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_EQ(fired[0].id, 1);
    EXPECT_TRUE(fired[0].Missed);
}

// A row shows the stored values: the line break of the message becomes a space, and Checked
// follows Enabled.
TEST_F(AlarmList, ListRowsShowTheStoredValues) {
    auto a = Make(L"Weekly", At(2024, 3, 11, 9, 0));
    a.Message = L"one\r\ntwo";
    a.Icon = 12;
    a.Enabled = false;
    Add(a);
    WriteIniText(dir.File(L"x"), "");
    ASSERT_EQ(list.items.size(), 1u);
    const auto& row = list.items[0];
    EXPECT_EQ(row.id, 1);
    EXPECT_FALSE(row.Checked);
    EXPECT_EQ(row.Message, L"one two");
    EXPECT_EQ(row.Type, L"Weekly");
    EXPECT_EQ(row.Icon, 12);
    ASSERT_TRUE(row.DateTime);
    EXPECT_EQ(Ms(*row.DateTime), Ms(At(2024, 3, 11, 9, 0)));
}

// The alarm rang at 07:00:01, so a five-minute snooze puts the reminder at 07:05:01. Tick already
// moved DateTime to the next day, and the reminder leaves it there.
TEST_F(AlarmList, SnoozeShowsTheAlarmAgainWithoutAdvancingIt) {
    auto a = Make(L"Daily", At(2024, 3, 4, 7, 0));
    a.OpenfileEn = true;
    Add(a);
    now.Set(At(2024, 3, 4, 7, 0, 1));
    alarms->Tick();
    alarms->Snooze(1, 5, false);
    EXPECT_EQ(Ms(alarms->AlarmSchedule()[0].RDateTime), Ms(At(2024, 3, 4, 7, 5, 1)));
    now.Set(At(2024, 3, 4, 7, 5, 2));
    alarms->Tick();
    ASSERT_EQ(fired.size(), 2u);
    EXPECT_TRUE(fired[1].Reminder);
    EXPECT_FALSE(fired[1].Missed);
    // The file's reminder time is 0 by the time the handler runs, so a third Tick rings nothing.
    EXPECT_EQ(Stored(1).RDateTime, 0.0) << "cleared before the handler ran";
    EXPECT_EQ(Ms(Stored(1).DateTime), Ms(At(2024, 3, 5, 7, 0))) << "the next day's alarm is kept";
    alarms->Tick();
    EXPECT_EQ(fired.size(), 2u);
}

// The reminder of a switched-off Once alarm still rings at 00:03:02 on the next day, only 1 s
// late.
TEST_F(AlarmList, ReminderOfAFiredOnceAlarmWorksAcrossMidnight) {
    Add(Make(L"Once", At(2024, 3, 4, 23, 58)));
    now.Set(At(2024, 3, 4, 23, 58, 1));
    alarms->Tick();
    ASSERT_FALSE(Stored(1).Enabled);
    alarms->Snooze(1, 5, false);
    now.Set(At(2024, 3, 5, 0, 3, 2));
    alarms->Tick();
    ASSERT_EQ(fired.size(), 2u);
    EXPECT_TRUE(fired[1].Reminder);
    EXPECT_FALSE(fired[1].Missed);
}

// The reminder rings 5 s after 06:30 and is not missed. Snoozed one minute, to 06:31:05, and found
// at 07:00, it is judged missed by its own time, although the alarm is still a day away.
TEST_F(AlarmList, LateReminderIsJudgedByItsOwnTime) {
    auto a = Make(L"Daily", At(2024, 3, 5, 7, 0));
    a.RDateTime = At(2024, 3, 4, 6, 30);   // "before" reminder of a far alarm, long due
    Add(a);
    now.Set(At(2024, 3, 4, 6, 30, 5));
    alarms->Tick();
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_FALSE(fired[0].Missed);
    alarms->Snooze(1, 1, false);
    now.Set(At(2024, 3, 4, 7, 0));
    alarms->Tick();
    ASSERT_EQ(fired.size(), 2u);
    EXPECT_TRUE(fired[1].Missed);
}

// A "before" reminder leaves the Once alarm enabled, and the alarm then rings on its own as a
// plain alarm.
TEST_F(AlarmList, BeforeReminderRingsThenTheAlarm) {
    auto a = Make(L"Once", At(2024, 3, 4, 9, 0));
    a.RDateTime = At(2024, 3, 4, 8, 45);
    Add(a);
    now.Set(At(2024, 3, 4, 8, 45, 1));
    alarms->Tick();
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_TRUE(fired[0].Reminder);
    EXPECT_TRUE(Stored(1).Enabled);
    now.Set(At(2024, 3, 4, 9, 0, 1));
    alarms->Tick();
    ASSERT_EQ(fired.size(), 2u);
    EXPECT_FALSE(fired[1].Reminder);
}

TEST_F(AlarmList, DisablingClearsTheReminder) {
    Add(Make(L"Daily", At(2024, 3, 5, 7, 0)));
    alarms->Snooze(1, 5, false);
    // Switching an alarm off also clears its five-minute reminder in the file, so 07:00 brings
    // nothing.
    alarms->SetAlarmEnabled(1, false);
    EXPECT_EQ(Stored(1).RDateTime, 0.0);
    now.Set(At(2024, 3, 4, 7, 0));
    alarms->Tick();
    EXPECT_TRUE(fired.empty());
    // Nor does a switched-off alarm's "before" reminder that a file still holds.
    auto off = Make(L"Once", At(2024, 3, 4, 9, 0));
    off.Enabled = false;
    off.RDateTime = At(2024, 3, 4, 8, 0);
    Add(off);
    now.Set(At(2024, 3, 4, 8, 0, 1));
    alarms->Tick();
    EXPECT_TRUE(fired.empty());
}

// Switching on a Daily alarm that was last due on 1 February moves it to the next 07:00, on 5
// March, instead of ringing for the days that went by.
TEST_F(AlarmList, EnablingAStaleRepeatingAlarmDoesNotRingAtOnce) {
    auto a = Make(L"Daily", At(2024, 2, 1, 7, 0));
    a.Enabled = false;
    Add(a);
    now.Set(At(2024, 3, 4, 10, 0));
    alarms->SetAlarmEnabled(1, true);
    alarms->Tick();
    EXPECT_TRUE(fired.empty());
    EXPECT_TRUE(Stored(1).Enabled);
    EXPECT_EQ(Ms(Stored(1).DateTime), Ms(At(2024, 3, 5, 7, 0)));
}

// Neither alarm has a next time: 30 February never comes, and a Regular interval of 0 minutes
// gives none. Each is switched off by rewriting its Enabled key alone, so the file differs only in
// those two keys.
TEST_F(AlarmList, AlarmWithoutNextTimeIsSwitchedOffByItsEnabledKeyAlone) {
    auto a = Make(L"Annualy", At(2024, 3, 4, 7, 0));
    a.Day = 30;
    a.Month = 2;
    Add(a);
    auto b = Make(L"Regular", At(2024, 3, 4, 7, 0));
    b.Min = 0;
    Add(b);
    std::string before = ReadIniText(path);
    now.Set(At(2024, 3, 4, 7, 0, 1));
    alarms->Tick();
    std::string after = ReadIniText(path);
    EXPECT_FALSE(Stored(1).Enabled);
    EXPECT_FALSE(Stored(2).Enabled);
    std::string expected = before;
    // Each pass replaces the first "Enabled=1" still left (9 characters) with "Enabled=0".
    for (int i = 0; i < 2; ++i) expected.replace(expected.find("Enabled=1"), 9, "Enabled=0");
    EXPECT_EQ(after, expected);
    alarms->Tick();
    EXPECT_EQ(fired.size(), 1u) << "the Regular one rang once; 30 February never matches its day";
}

// While alarm 1 is handled, alarm 2 is deleted and a new 07:00 alarm takes its id. The scan goes
// on and fires the new alarm 2 and then alarm 3, and a second Tick rings nothing.
TEST_F(AlarmList, HandlerMayDeleteAndAddAlarmsDuringTheScan) {
    Add(Make(L"Once", At(2024, 3, 4, 8, 0)));
    Add(Make(L"Once", At(2024, 3, 4, 8, 0)));
    Add(Make(L"Once", At(2024, 3, 4, 8, 0)));
    extra = [&](const TAlRecord& a) {
        if (a.id == 1) {
            alarms->DeleteAlarm(2);
            alarms->AddAlarm(Make(L"Once", At(2024, 3, 4, 7, 0)));   // takes number 2 again
            alarms->Refresh();
        }
    };
    now.Set(At(2024, 3, 4, 8, 0, 1));
    alarms->Tick();
    ASSERT_EQ(fired.size(), 3u);
    EXPECT_EQ(fired[0].id, 1);
    EXPECT_EQ(fired[1].id, 2);
    EXPECT_EQ(Ms(fired[1].DateTime), Ms(At(2024, 3, 4, 7, 0))) << "the new alarm, not the deleted one";
    EXPECT_EQ(fired[2].id, 3);
    alarms->Tick();
    EXPECT_EQ(fired.size(), 3u);
}

// The handler calls Tick again from inside the scan. Each alarm still fires once: two records and
// two inner calls.
TEST_F(AlarmList, ModalLoopInsideTheHandlerDoesNotFireTwice) {
    Add(Make(L"Once", At(2024, 3, 4, 8, 0)));
    Add(Make(L"Once", At(2024, 3, 4, 8, 0)));
    int inner = 0;
    extra = [&](const TAlRecord&) {
        ++inner;
        alarms->Tick();   // a message box's loop delivers the timer
    };
    now.Set(At(2024, 3, 4, 8, 0, 1));
    alarms->Tick();
    EXPECT_EQ(fired.size(), 2u);
    EXPECT_EQ(inner, 2);
}

// With no handler, the due Once alarm stays enabled in the file.
TEST_F(AlarmList, NothingFiresBeforeAHandlerIsConnected) {
    Add(Make(L"Once", At(2024, 3, 4, 8, 0)));
    TAlarms bare(path, now, nullptr, reported);
    now.Set(At(2024, 3, 4, 8, 0, 1));
    bare.Tick();
    EXPECT_TRUE(Stored(1).Enabled) << "the alarm waits instead of being spent on nobody";
}

// RecalcAll after a jump forward leaves the alarms that became due alone, so the next Tick rings
// both, an hour late, as missed.
TEST_F(AlarmList, ClockChangeLeavesDueAlarmsToTheCheck) {
    Add(Make(L"Once", At(2024, 3, 4, 8, 0)));
    Add(Make(L"Daily", At(2024, 3, 4, 8, 0)));
    now.Set(At(2024, 3, 4, 9, 0));   // the clock jumped an hour ahead
    alarms->RecalcAll();
    alarms->Refresh();
    EXPECT_TRUE(Stored(1).Enabled);
    alarms->Tick();
    ASSERT_EQ(fired.size(), 2u);
    EXPECT_TRUE(fired[0].Missed);
    EXPECT_TRUE(fired[1].Missed);
}

// After the clock goes back two days, Daily moves to 5 March 07:00, Regular to 08:30, one interval
// after now, and Weekly to Monday 09:00. The Once section is unchanged byte for byte, and the
// Daily alarm with no weekdays is switched off.
TEST_F(AlarmList, ClockGoingBackRecomputesFutureOccurrences) {
    auto daily = Make(L"Daily", At(2024, 3, 6, 7, 0));
    Add(daily);
    auto regular = Make(L"Regular", At(2024, 3, 6, 10, 30));
    regular.Min = 30;
    Add(regular);
    auto once = Make(L"Once", At(2024, 3, 9, 10, 0));
    Add(once);
    auto weekly = Make(L"Weekly", At(2024, 3, 11, 9, 0));
    weekly.Week = 2;
    Add(weekly);
    auto none = Make(L"Daily", At(2024, 3, 6, 7, 0));
    none.Weeks = L"0000000";
    Add(none);
    std::string before = ReadIniText(path);

    now.Set(At(2024, 3, 4, 8, 0));   // back from Wednesday to Monday
    alarms->RecalcAll();
    EXPECT_EQ(Ms(Stored(1).DateTime), Ms(At(2024, 3, 5, 7, 0)));
    EXPECT_EQ(Ms(Stored(2).DateTime), Ms(At(2024, 3, 4, 8, 30))) << "no more than one interval ahead";
    EXPECT_EQ(Ms(Stored(3).DateTime), Ms(At(2024, 3, 9, 10, 0)));
    EXPECT_EQ(Ms(Stored(4).DateTime), Ms(At(2024, 3, 4, 9, 0)));
    EXPECT_FALSE(Stored(5).Enabled);
    auto sections = SplitSections(ReadIniText(path)), was = SplitSections(before);
    EXPECT_EQ(sections["[Alarm3]"], was["[Alarm3]"]);
    std::string expected5 = was["[Alarm5]"];
    expected5.replace(expected5.find("Enabled=1"), 9, "Enabled=0");
    EXPECT_EQ(sections["[Alarm5]"], expected5);
}

// The earlier alarm, 05:00 on 5 March, is the one armed. The winter offset of one hour gives 04:00
// UTC, and arming a minute early gives 03:59.
TEST_F(AlarmList, WakeTimerTakesTheEarliestAndIsArmedAMinuteEarly) {
    auto a = Make(L"Once", At(2024, 3, 5, 6, 0));
    a.Wakeup = true;
    Add(a);
    a.DateTime = At(2024, 3, 5, 5, 0);
    Add(a);
    ASSERT_TRUE(wake.armedNow);
    EXPECT_EQ(Ms(wake.due), Ms(At(2024, 3, 5, 3, 59))) << "05:00 local in winter is 04:00 UTC, a minute early";
    alarms->SetAlarmEnabled(1, false);
    alarms->SetAlarmEnabled(2, false);
    EXPECT_FALSE(wake.armedNow) << "cancelled when no alarm needs it";
    size_t arms = wake.armed.size();
    // Two refreshes with nothing changed arm the timer no more times.
    alarms->Refresh();
    alarms->Refresh();
    EXPECT_EQ(wake.armed.size(), arms);
}

// On 31 March the summer rule gives 06:00 local as 04:00 UTC, so the timer is armed for 03:59. On
// 27 October the winter rule gives 05:00 UTC, so it is armed for 04:59.
TEST_F(AlarmList, WakeTimerUsesTheDaylightRuleOfTheWakeDate) {
    auto a = Make(L"Once", At(2024, 3, 31, 6, 0));
    a.Wakeup = true;
    now.Set(At(2024, 3, 30, 12, 0));   // winter time still
    Add(a);
    EXPECT_EQ(Ms(wake.due), Ms(At(2024, 3, 31, 3, 59)));
    alarms->DeleteAlarm(1);
    now.Set(At(2024, 10, 26, 12, 0));  // summer time still
    a.DateTime = At(2024, 10, 27, 6, 0);
    Add(a);
    EXPECT_EQ(Ms(wake.due), Ms(At(2024, 10, 27, 4, 59)));
}

// The alarm is due at 06:00:30 and the clock reads 06:00, so a minute early is already past. The
// timer is armed for 05:00:30 UTC, the alarm's own time.
TEST_F(AlarmList, WakeTimerWithinTheLastMinuteIsArmedForTheAlarmItself) {
    auto a = Make(L"Once", At(2024, 3, 4, 6, 0, 30));
    a.Wakeup = true;
    Add(a);
    EXPECT_EQ(Ms(wake.due), Ms(At(2024, 3, 4, 5, 0, 30)));
}

// 05:00 today is already before the 06:00 clock, and the second alarm is switched off, so no timer
// is armed.
TEST_F(AlarmList, WakeTimerIgnoresDisabledAndPastAlarms) {
    auto a = Make(L"Once", At(2024, 3, 4, 5, 0));
    a.Wakeup = true;
    Add(a);
    a.DateTime = At(2024, 3, 5, 5, 0);
    a.Enabled = false;
    Add(a);
    EXPECT_FALSE(wake.armedNow);
}

// Add, Refresh and Tick all try to arm the timer, yet the failure is reported once, with the
// system's text.
TEST_F(AlarmList, WakeTimerFailureIsReportedOnce) {
    wake.failArm = true;
    auto a = Make(L"Once", At(2024, 3, 5, 6, 0));
    a.Wakeup = true;
    Add(a);
    alarms->Refresh();
    alarms->Tick();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], L"SetWaitableTimer: Access is denied.");
}

// Writes to the file are refused. Over five ticks 900 ms apart the alarm rings once, and a single
// report, naming the path and the reason, comes before the handler runs.
TEST_F(AlarmList, UnwritableFileDoesNotRingEveryTick) {
    Add(Make(L"Once", At(2024, 3, 4, 8, 0)));
    // Another program holds the file open for reading only: reads work, writes are refused.
    HANDLE holder = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    extra = [&](const TAlRecord&) { EXPECT_TRUE(errors.empty()) << "the report came before the alarm"; };
    now.Set(At(2024, 3, 4, 8, 0, 1));
    for (int i = 0; i < 5; ++i) {
        alarms->Tick();
        now.AdvanceMs(900);
    }
    CloseHandle(holder);
    EXPECT_EQ(fired.size(), 1u);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].rfind(L"The alarm could not be saved to " + path + L": ", 0), 0u) << "the file and the reason";
}

// With the file locked at Open, the list is empty and Add writes nothing. The read error is
// reported once, and the file is left byte for byte as it was.
TEST_F(AlarmList, LockedFileAtStartIsReportedKeptAndReadOnceFree) {
    Add(Make(L"Once", At(2024, 3, 4, 8, 0)));
    const std::string before = ReadFileBytes(path);
    // Another program holds the file with no sharing at all: it cannot even be read.
    HANDLE holder = CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    Open();
    EXPECT_EQ(alarms->AlarmCount(), 0);
    EXPECT_EQ(Add(Make(L"Once", At(2024, 3, 4, 9, 0))), 0);   // nothing written over the unread file
    alarms->Tick();
    ASSERT_EQ(errors.size(), 1u);   // once, not on every tick
    EXPECT_NE(errors[0].find(L"Cannot read"), std::wstring::npos) << errors[0];
    CloseHandle(holder);
    EXPECT_EQ(ReadFileBytes(path), before);
    now.Set(At(2024, 3, 4, 8, 0, 1));
    // Once the file is free, Tick reads it again and rings the alarm that was due.
    alarms->Tick();   // the check reads the file again and rings what was due
    EXPECT_EQ(alarms->AlarmCount(), 1);
    EXPECT_EQ(list.items.size(), 1u);
    EXPECT_EQ(fired.size(), 1u);
}

// All five broken sections of one reading share a single report, which names the first three and
// counts the rest. The next reading reports only the newly broken Alarm6.
TEST_F(AlarmList, BrokenSectionsOfOneReadingShareOneReport) {
    std::string five;
    for (char n = '1'; n <= '5'; ++n) five += std::string("[Alarm") + n + "]\nDateTime=x\n";
    WriteIniText(path, five);
    alarms->Refresh();
    WriteIniText(path, five + "[Alarm6]\nDateTime=x\n");
    alarms->Refresh();   // only the newly broken one, on its own
    const std::wstring e = L", DateTime: 'x' is not a valid floating point value";
    EXPECT_EQ(errors, (std::vector<std::wstring>{L"Alarm1" + e + L"\r\nAlarm2" + e + L"\r\nAlarm3" + e +
                                                 L"\r\n... and 2 more", L"Alarm6" + e}));
}

// Reopen switches to a new path with an empty list. A file copied there afterwards is read by the
// next Refresh.
TEST_F(AlarmList, ReopenFollowsTheSettingsFolder) {
    Add(Make(L"Once", At(2024, 3, 4, 8, 0)));
    TempDir other;
    alarms->Reopen(other.File(L"alarms.ini"));
    EXPECT_EQ(alarms->AlarmCount(), 0);
    EXPECT_TRUE(list.items.empty());
    CopyFileW(path.c_str(), other.File(L"alarms.ini").c_str(), FALSE);
    alarms->Refresh();
    EXPECT_EQ(alarms->AlarmCount(), 1);
}

// A week of 900 ms ticks against alarms of every kind: each occurrence rings exactly once, on time.
TEST_F(AlarmList, SimulatedWeekFiresEveryOccurrenceExactlyOnce) {
    // Each added alarm's expected ring times are stored under its id, and the run compares the
    // times fired with them at millisecond precision.
    const TDateTime start = At(2024, 2, 26);   // Monday; the week holds 29 February and 1 March
    now.Set(start);
    std::map<int, std::vector<TDateTime>> expected;
    auto add = [&](TAlRecord a, std::vector<TDateTime> when) {
        int id = Add(a);
        expected[id] = std::move(when);
        return id;
    };
    std::vector<TDateTime> hours, window, days, workdays;
    for (int d = 0; d < 7; ++d) {
        for (int h = 0; h < 24; ++h) {
            // That makes 168 quarter-past times, 63 window hours (9 through 17, seven days), seven
            // 23:59:59 times and five workday 07:00 times.
            hours.push_back(start + d + h * kOneHour + 15 * kOneMinute);
            if (h >= 9 && h <= 17) window.push_back(start + d + h * kOneHour);
        }
        days.push_back(start + d + EncodeTime(23, 59, 59));
        if (d < 5) workdays.push_back(start + d + 7 * kOneHour);
    }
    auto once = Make(L"Once", At(2024, 2, 27, 10, 0));
    once.AutoDelete = true;
    once.MessageEn = false;
    add(once, {At(2024, 2, 27, 10, 0)});
    auto hourly = Make(L"Hourly", start + 15 * kOneMinute);
    hourly.Min = 15;
    add(hourly, hours);
    auto windowed = Make(L"Hourly", start + kOneHour);
    windowed.ActiveTime = true;
    windowed.AfterTime = EncodeTime(9, 0, 0);
    windowed.BeforeTime = EncodeTime(17, 0, 0);
    int windowedId = add(windowed, window);
    auto daily = Make(L"Daily", start + 7 * kOneHour);
    // The mask matches the five workdays, Monday to Friday.
    daily.Weeks = L"0111110";
    add(daily, workdays);
    auto late = Make(L"Daily", start + EncodeTime(23, 59, 59));
    add(late, days);
    auto weekly = Make(L"Weekly", At(2024, 2, 28, 12, 0));
    weekly.Week = 4;
    add(weekly, {At(2024, 2, 28, 12, 0)});
    auto leapDay = Make(L"Monthly", At(2024, 2, 29, 20, 0));
    leapDay.DayOfMonth = 29;
    add(leapDay, {At(2024, 2, 29, 20, 0)});
    auto first = Make(L"Monthly", At(2024, 3, 1, 0, 0));
    first.DayOfMonth = 1;
    add(first, {At(2024, 3, 1)});
    auto annual = Make(L"Annualy", At(2024, 2, 29, 6, 30));
    annual.Day = 29;
    annual.Month = 2;
    add(annual, {At(2024, 2, 29, 6, 30)});
    // The Regular alarm goes through Add, not `add`, because its times depend on when each one is
    // found. It is checked separately below.
    auto regular = Make(L"Regular", start + 90 * kOneMinute);
    regular.Min = 90;
    int regularId = Add(regular);

    // The main form's handler deletes a spent auto-delete Once alarm without a message.
    extra = [&](const TAlRecord& a) {
        if (a.Type == L"Once" && a.AutoDelete && !a.MessageEn) {
            alarms->DeleteAlarm(a.id);
            alarms->Refresh();
        }
    };
    // A week of 900 ms steps is 672 000 ticks. The last tick lands on 4 March 00:00 exactly.
    const std::int64_t ticks = 7LL * 86400 * 1000 / 900;
    for (std::int64_t i = 1; i <= ticks; ++i) {
        now.Set(start + MSecsToDateTime(i * 900));
        alarms->Tick();
    }

    // Each tick finds an alarm at most 900 ms late, well under the 8640 ms boundary, so nothing
    // counts as missed.
    std::map<int, std::vector<TDateTime>> got;
    for (const auto& a : fired) {
        EXPECT_FALSE(a.Missed) << a.id;
        EXPECT_FALSE(a.Reminder);
        got[a.id].push_back(a.DateTime);
    }
    for (const auto& [id, times] : expected) {
        ASSERT_EQ(got[id].size(), times.size()) << "alarm " << id;
        for (size_t k = 0; k < times.size(); ++k) EXPECT_EQ(Ms(got[id][k]), Ms(times[k])) << "alarm " << id << " #" << k;
    }
    // The windowed alarm advanced hourly outside its window too. Its 4 March 00:00 occurrence
    // equals the last tick and is not yet due, because due means strictly after.
    EXPECT_EQ(Ms(Stored(windowedId).DateTime), Ms(At(2024, 3, 4, 0, 0))) << "advanced outside its window too";
    // Regular: every 90 minutes from when it was found due, never bunched, never skipped.
    const auto& r = got[regularId];
    ASSERT_GE(r.size(), 111u);
    EXPECT_LE(r.size(), 112u);
    EXPECT_EQ(Ms(r.front()), Ms(start + 90 * kOneMinute));
    for (size_t k = 1; k < r.size(); ++k) {
        double gap = (r[k] - r[k - 1]) * kSecondsPerDay;
        EXPECT_GE(gap, 5400.0 - 0.01);
        EXPECT_LE(gap, 5401.0);
    }
    // The last time plus one interval and a second lies past the week's end, so no occurrence was
    // skipped at the end.
    EXPECT_GT(r.back() + 90 * kOneMinute + kOneSecond, start + 7);
    EXPECT_EQ(alarms->AlarmCount(), 9) << "the auto-delete alarm is gone";
}

}  // namespace
