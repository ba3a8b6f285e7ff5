/*
 * Drives WeatherPage end to end against a loopback weather service. Each test builds a
 * PageUnderTest, which wires the page to recorders, a fake clock, a Setting.ini and a registry key
 * of the test's own. The test then triggers a fetch and calls Finish, which waits for the worker's
 * hand-over event and runs OnRequestDone on the test thread, as the page's window would. A Service
 * object points the global weather host at its server for its lifetime and lets a test swap the
 * reply between requests. Checks read back the page State, the options, the ini file, the registry
 * and the request heads the server logged.
 */
#include <gtest/gtest.h>

#include "base/locale_text.h"
#include "clock/options_file.h"

#include <windows.h>
#include <commctrl.h>

#include <mutex>

#include "base/text.h"
#include "support/loopback_server.h"
#include "weather/page_fixture.h"
#include "weather/test_data.h"

using namespace vt;
using namespace vt::test;

namespace {
// One fixed moment handed to the fake clock, so check dates, next-check labels and stored registry
// dates can be compared exactly, with offsets such as kNow + kOneHour.
const TDateTime kNow = EncodeDateTime(2026, 3, 14, 19, 40, 0);
// The degree sign followed by F, the symbol stored in TemperSymbol for an English-units reading.
const wchar_t kF[] = L"\u00B0F";

// A loopback weather service whose answer the test can change between requests.
class Service {
public:
    // The server asks Answer for each request head. The constructor then points the page's host at
    // this server and serves the golden reply, so a test that never calls Serve gets a full,
    // successful reading.
    Service() : server_([this](const std::string& head) { return Answer(head); }) {
        SetWeatherServiceHost(server_.HostAndPort());
        Serve(Reply(WeatherData(L"golden.xml")));
    }
    // An empty override makes WeatherServiceHost fall back to the environment variable or the
    // default, as the request tests show, so the next test starts clean.
    ~Service() { SetWeatherServiceHost(L""); }
    void Serve(ServedReply reply) {
        std::lock_guard<std::mutex> l(lock_);
        reply_ = std::move(reply);
    }
    LoopbackServer& server() { return server_; }
private:
    // Returns a copy of the current reply under the lock, so a reply that Serve swaps in from the
    // test thread is never read while half assigned.
    ServedReply Answer(const std::string&) {
        std::lock_guard<std::mutex> l(lock_);
        return reply_;
    }
    std::mutex lock_;
    ServedReply reply_;
    // Declared last, so C++ constructs it after lock_ and reply_, which its handler reads. It is
    // also destroyed first, so no request is answered from a destroyed mutex.
    LoopbackServer server_;
};

// Fetches "Paris, France" with whatever the service currently serves, and requires an empty error.
// ASSERT_* here ends only this helper, not the calling test.
void FetchGolden(PageUnderTest& t) {
    t.options.placeText = L"Paris, France";
    t.page->onGetWeather();
    ASSERT_TRUE(t.Finish());
    ASSERT_EQ(t.page->State().errorText, L"");
}
}  // namespace

// Uses the golden reply that Service serves by default; the request goes for the text in
// placeText, with the units the untouched options choose.
TEST(WeatherPage, GoldenReplyFillsPageOptionsAndStoredValues) {
    Service service;
    PageUnderTest t(kNow);
    FetchGolden(t);
    const auto& s = t.page->State();
    const std::wstring dir = t.pictures.path();

    // Taskbar values and memo.
    EXPECT_EQ(t.options.temper, L"72");
    EXPECT_EQ(t.options.temperSymbol, kF);
    EXPECT_EQ(t.options.engTemp, L"72");
    EXPECT_EQ(t.options.metricTemp, L"");
    EXPECT_EQ(t.options.weatherIcon, L"29");
    // Thirteen characters of place plus two CR LF pairs make 17, so the memo opens with the place
    // and a blank line.
    EXPECT_EQ(t.options.currentWeather.substr(0, 17), L"Paris, France\r\n\r\n");
    EXPECT_NE(t.options.currentWeather.find(L"\r\nDew Point: 51\u00B0F"), std::wstring::npos);
    // Current conditions.
    EXPECT_EQ(s.hiTemperature, L"72\u00B0F");
    EXPECT_EQ(s.picturePath, dir + L"Weather\\29.png");
    EXPECT_EQ(s.moonPicturePath, dir + L"Moon\\12.png");
    EXPECT_EQ(s.moonHint, L"Waxing Gibbous");
    // Tiles: today is over (high "N/A"), so the night part and the current temperature show.
    EXPECT_EQ(s.tiles[0].title, L"Saturday");
    EXPECT_EQ(s.tiles[0].hi, L"72\u00B0F");
    EXPECT_EQ(s.tiles[0].low, L"58\u00B0F");
    EXPECT_EQ(s.tiles[0].hint, L"Partly Cloudy Night");
    EXPECT_EQ(s.tiles[0].picturePath, dir + L"Weather\\29.png");
    EXPECT_EQ(s.tiles[1].hi, L"75\u00B0F");
    EXPECT_EQ(s.tiles[1].low, L"60\u00B0F");
    EXPECT_EQ(s.tiles[1].picturePath, dir + L"Weather\\na.png");   // no 32.png: the "na" picture
    EXPECT_EQ(s.tiles[4].title, L"Wednesday");
    EXPECT_EQ(s.tiles[5], DailyWeatherState{});
    // Completion: check date, next check, options saved, clock refreshed, widget redrawn.
    EXPECT_DOUBLE_EQ(ReadWeatherCheckDate(t.registry.place()), kNow);
    EXPECT_TRUE(s.schedule.enabled);
    // 30 × 60 × 1000 = 1,800,000 ms, the interval from the untouched options, and the label shows
    // kNow + 30 minutes.
    EXPECT_EQ(s.schedule.intervalMs, 30u * 60 * 1000);
    EXPECT_EQ(s.syncLabel, DateTimeToText(kNow + 30 * kOneMinute));
    // One completion calls each host hook once: SaveOptions, RefreshClock and WeatherUpdated.
    EXPECT_EQ(t.record.saves, 1);
    EXPECT_EQ(t.record.refreshes, 1);
    EXPECT_EQ(t.record.updates, 1);
    EXPECT_TRUE(s.buttonEnabled);
    EXPECT_EQ(t.Setting(L"Temper"), L"72");
    EXPECT_EQ(t.Setting(L"weatherIcon"), L"29");
    ASSERT_TRUE(t.page->Report());
    EXPECT_EQ(t.page->Report()->days[2].name, L"Monday");
    EXPECT_EQ(s.placeList, L"Paris, France");
    // The comma and space of the place become %2C and +, and unit=s asks for English units.
    EXPECT_TRUE(service.server().Requested("city=Paris%2C+France&user=vantoric&unit=s"));
}

// SetEnglishUnits(false) starts a fetch by itself, since Finish succeeds without onGetWeather. It
// asks for unit=m, and the reading moves to metricTemp while engTemp is cleared.
TEST(WeatherPage, MetricUnitsAskForMetricAndSetCelsius) {
    Service service;
    PageUnderTest t(kNow);
    t.options.places = {L"Oslo"};
    t.options.placeText = L"Oslo";
    t.page->SetEnglishUnits(false);
    ASSERT_TRUE(t.Finish());
    EXPECT_TRUE(service.server().Requested("city=Oslo&user=vantoric&unit=m"));
    EXPECT_EQ(t.options.temperSymbol, L"\u00B0C");
    EXPECT_EQ(t.options.metricTemp, L"72");
    EXPECT_EQ(t.options.engTemp, L"");
    // The unit letter of the captions comes from the reply.
    EXPECT_EQ(t.page->State().hiTemperature, L"72\u00B0F");
}

// Each case gets a fresh service and page. A good fetch first stores the golden reading, then the
// reply is swapped and the button forces a check. Every failure must leave the options, tiles,
// pictures, stored XML, save count, ini value and check date as they were.
TEST(WeatherPage, EveryFailureKeepsTheStoredWeatherAndReportsIt) {
    const std::string golden = WeatherData(L"golden.xml");
    struct Case {
        const char* name;
        ServedReply reply;
        bool refused;
    };
    // The size case sends (1 << 20) + 10 bytes, just over the limit the request tests check. The
    // 2500 ms delay passes PageUnderTest's 1000 ms read time-out but stays inside its 3000 ms
    // deadline. The document-type case needs only a harmless internal entity to be refused. The
    // refused case changes the host instead of the reply.
    const Case cases[] = {
        {"error status", Status(500, "Internal Server Error", golden), false},
        {"not found", Status(404, "Not Found", ""), false},
        {"empty body", Reply(""), false},
        {"truncated", Reply(golden.substr(0, golden.size() / 2)), false},
        {"document type", Reply(Replaced(golden, "<weather ver", "<!DOCTYPE weather [<!ENTITY e \"x\">]><weather ver")), false},
        {"too large", Reply(std::string((1 << 20) + 10, ' ')), false},
        {"closed", With(Reply(""), [](ServedReply& r) { r.closeWithoutReply = true; }), false},
        {"time-out", With(Reply(golden), [](ServedReply& r) { r.delayMs = 2500; }), false},
        {"refused", Reply(golden), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Service service;
        PageUnderTest t(kNow);
        FetchGolden(t);
        const MainOptions before = t.options;
        const WeatherPageState stateBefore = t.page->State();
        const int saves = t.record.saves;

        service.Serve(c.reply);
        // A port nothing listens on. The Service destructor clears this override at the end of
        // each iteration.
        if (c.refused) SetWeatherServiceHost(L"127.0.0.1:" + std::to_wstring(LoopbackServer::UnusedPort()));
        t.clock.Set(kNow + kOneHour);   // the next check is overdue
        // The button turns off at once, before Finish runs the completion, so a second click
        // meanwhile cannot start another exchange.
        t.page->btnGetWeatherComClick();
        EXPECT_FALSE(t.page->State().buttonEnabled);
        ASSERT_TRUE(t.Finish());

        const auto& s = t.page->State();
        // rfind at position 0 tests for a prefix. The prefix is 19 characters, so the size check
        // below demands a reason after it.
        EXPECT_EQ(s.errorText.rfind(L"Can't Get Weather: ", 0), 0u) << Narrow(s.errorText);
        EXPECT_GT(s.errorText.size(), 19u);
        EXPECT_TRUE(s.buttonEnabled);
        EXPECT_EQ(t.options.temper, before.temper);
        EXPECT_EQ(t.options.weatherIcon, before.weatherIcon);
        EXPECT_EQ(t.options.currentWeather, before.currentWeather);
        EXPECT_EQ(s.tiles, stateBefore.tiles);
        EXPECT_EQ(s.hiTemperature, stateBefore.hiTemperature);
        EXPECT_EQ(s.picturePath, stateBefore.picturePath);
        EXPECT_EQ(s.weatherXml, stateBefore.weatherXml);
        EXPECT_EQ(t.record.saves, saves);
        EXPECT_EQ(t.Setting(L"Temper"), L"72");
        // Still the first fetch's kNow, not kNow + 1 hour: a failed exchange records no check.
        EXPECT_DOUBLE_EQ(ReadWeatherCheckDate(t.registry.place()), kNow);
        // Retried 5 seconds later, since the last success is still the last check.
        EXPECT_TRUE(s.schedule.enabled);
        EXPECT_EQ(s.schedule.intervalMs, 5000u);
    }
}

// A reply that parses but lacks a temperature counts as a finished check. Three replies test this:
// the error.xml sample, an empty weather element, and an empty tmp. The error names the place and
// the stored reading stays, but the check date moves to the clock's kNow + 1 hour.
TEST(WeatherPage, AReplyWithoutATemperatureEndsTheCheckAndKeepsTheWeather) {
    const std::string golden = WeatherData(L"golden.xml");
    for (const std::string& body : {WeatherData(L"error.xml"), std::string("<weather/>"),
                                    Replaced(golden, "<tmp>72</tmp>", "<tmp/>")}) {
        Service service;
        PageUnderTest t(kNow);
        FetchGolden(t);
        service.Serve(Reply(body));
        t.clock.Set(kNow + kOneHour);
        t.page->btnGetWeatherComClick();
        ASSERT_TRUE(t.Finish());
        EXPECT_EQ(t.page->State().errorText, L"The weather service has no weather for \"Paris, France\".");
        EXPECT_EQ(t.Setting(L"Temper"), L"72");
        // Checked all the same: the next check comes after the chosen 30 minutes, not in 5 seconds.
        EXPECT_DOUBLE_EQ(ReadWeatherCheckDate(t.registry.place()), kNow + kOneHour);
        EXPECT_EQ(t.page->State().schedule.intervalMs, 30u * 60 * 1000);
    }
}

// Both replies refer to the loopback server itself: one through an external entity used inside
// tmp, one through an external DTD. Each must fail with an error and store no temperature. The
// server's log then shows whether anything asked for the entity or DTD paths.
TEST(WeatherPage, ExternalEntitiesAreNeverFetched) {
    Service service;
    const std::string base = "http://127.0.0.1:" + std::to_string(service.server().port());
    const std::string golden = WeatherData(L"golden.xml");
    const std::string attacks[] = {
        Replaced(Replaced(golden, "<weather ver", "<!DOCTYPE weather [<!ENTITY ext SYSTEM \"" + base +
                                                   "/entity.txt\">]>\n<weather ver"),
                 "<tmp>72</tmp>", "<tmp>&ext;</tmp>"),
        Replaced(golden, "<weather ver", "<!DOCTYPE weather SYSTEM \"" + base + "/entity.dtd\">\n<weather ver"),
    };
    for (const std::string& body : attacks) {
        PageUnderTest t(kNow);
        service.Serve(Reply(body));
        t.options.placeText = L"Paris, France";
        t.page->onGetWeather();
        ASSERT_TRUE(t.Finish());
        EXPECT_NE(t.page->State().errorText, L"");
        EXPECT_EQ(t.options.temper, L"");
    }
    Sleep(200);   // a parser fetching on its own would have asked by now
    EXPECT_FALSE(service.server().Requested("/entity"));
    // Exactly one request per reply, the two weather requests themselves.
    EXPECT_EQ(service.server().Requests().size(), 2u);
}

// Character references put CR and LF into tmp, icon and the moon text. Written raw, these would
// start new lines in Setting.ini or the stored values. SavePlacement writes the moon hint and
// memo, so the registry is checked after it.
TEST(WeatherPage, LineBreaksInTheReplyInjectNoKey) {
    Service service;
    std::string body = Replaced(WeatherData(L"golden.xml"), "<tmp>72</tmp>", "<tmp>72&#13;&#10;Injected=1</tmp>");
    body = Replaced(body, "<icon>29</icon>", "<icon>29&#10;Evil=1</icon>");
    body = Replaced(body, "<t>Waxing Gibbous</t>", "<t>Waxing&#13;&#10;[Options]&#13;&#10;Bad=1</t>");
    service.Serve(Reply(body));
    PageUnderTest t(kNow);
    t.options.placeText = L"Paris, France";
    t.page->onGetWeather();
    ASSERT_TRUE(t.Finish());
    t.page->SavePlacement();

    for (const auto& key : IniFile(t.settings.File(L"Setting.ini")).KeyNames(L"Options")) {
        EXPECT_NE(key, L"Injected");
        EXPECT_NE(key, L"Evil");
        EXPECT_NE(key, L"Bad");
    }
    // CR and LF are dropped and the rest is kept on one line, so "Injected=1" stays part of the
    // Temper value instead of becoming a key.
    EXPECT_EQ(t.Setting(L"Temper"), L"72Injected=1");
    EXPECT_EQ(t.Setting(L"weatherIcon"), L"na");   // no longer a plain picture code
    RegKey key = t.registry.place().OpenRead();
    for (const auto& name : key.ValueNames()) EXPECT_EQ(name.find(L"Injected"), std::wstring::npos);
    // Likewise joined: "[Options]" stays inside the stored hint and starts no section.
    EXPECT_EQ(key.ReadString(L"imgMoon.Hint").value_or(L""), L"Waxing[Options]Bad=1");
    EXPECT_EQ(StripControls(key.ReadString(L"CurrentWeather").value_or(L"")).find(L"\r"), std::wstring::npos);
}

// The service host is a dead port, so only the loopback proxy can answer. It answers 407 until a
// Proxy-Authorization header arrives. The two flags send Basic at once and turn the proxy on, as
// the request tests use them.
TEST(WeatherPage, ProxyRoadSendsBasicCredentials) {
    std::string seenAuth;
    LoopbackServer proxy([&](const std::string& head) {
        // Overwritten on every request, so after the fetch it holds the header of the request that
        // was answered.
        seenAuth = HeaderValue(head, "Proxy-Authorization");
        if (seenAuth.empty()) return Status(407, "Proxy Authentication Required", "");
        return Reply(WeatherData(L"golden.xml"));
    });
    // The service itself is unreachable: only the proxy can answer.
    SetWeatherServiceHost(L"127.0.0.1:" + std::to_wstring(LoopbackServer::UnusedPort()));
    PageUnderTest t(kNow);
    t.record.proxy = ProxySettings{L"127.0.0.1", proxy.port(), L"user", L"pass", true, true};
    t.options.placeText = L"Paris, France";
    t.page->onGetWeather();
    ASSERT_TRUE(t.Finish());
    // No Service exists in this test to clear the override, so it is cleared by hand.
    SetWeatherServiceHost(L"");
    EXPECT_EQ(t.page->State().errorText, L"");
    EXPECT_EQ(seenAuth, "Basic dXNlcjpwYXNz");
    EXPECT_EQ(t.options.temper, L"72");
}

// Ten places go in. The matched place moves to the top under its listed spelling, and the rest
// keep their order: 6, 0, 1, 2, 3, 4, 5, 7, 8, 9. Cutting to eight drops Place 8 and Place 9,
// which leaves Place 7 last.
TEST(WeatherPage, PlacesAreMostRecentFirstAndAtMostEight) {
    Service service;
    PageUnderTest t(kNow);
    for (int i = 0; i < 10; ++i) t.options.places.push_back(L"Place " + std::to_wstring(i));
    t.options.placeText = L"place 6";   // another letter case: the listed spelling is requested
    t.page->onGetWeather();
    ASSERT_TRUE(t.Finish());
    ASSERT_EQ(t.options.places.size(), 8u);
    EXPECT_EQ(t.options.places[0], L"Place 6");
    EXPECT_EQ(t.options.places[1], L"Place 0");
    EXPECT_EQ(t.options.places[7], L"Place 7");
    EXPECT_EQ(t.options.placeIndex, 0);
    EXPECT_EQ(t.options.placeText, L"Place 6");
    EXPECT_TRUE(service.server().Requested("city=Place+6&"));

    t.options.placeText = L"Bergen";   // a new place joins at the top
    t.page->onGetWeather();
    ASSERT_TRUE(t.Finish());
    // Bergen in front gives Bergen, 6, 0, 1, 2, 3, 4, 5, so Place 7 drops off to keep eight.
    EXPECT_EQ(t.options.places.size(), 8u);
    EXPECT_EQ(t.options.places[0], L"Bergen");
    EXPECT_EQ(t.options.places[1], L"Place 6");
}

// A blank place text and a list holding one empty place: the hot-key path, the button and the
// timer all start nothing. The event stays unsignalled for 300 ms and the server logs no request.
TEST(WeatherPage, EmptyPlaceStartsNothing) {
    Service service;
    PageUnderTest t(kNow);
    t.options.placeText = L"   ";
    t.page->onGetWeather();
    t.page->btnGetWeatherComClick();
    t.page->TimerWeatherTimer();
    t.options.places = {L""};
    t.page->btnGetWeatherComClick();
    EXPECT_FALSE(t.page->Busy());
    EXPECT_TRUE(t.page->State().buttonEnabled);
    EXPECT_EQ(WaitForSingleObject(t.done.get(), 300), static_cast<DWORD>(WAIT_TIMEOUT));
    EXPECT_TRUE(service.server().Requests().empty());
}

// The 400 ms delay keeps the first exchange running while a second trigger arrives. With checks
// set to never, only that waiting trigger can cause the second request.
TEST(WeatherPage, OnlyOneRequestRunsAtATimeAndATriggerMeanwhileWaitsForIt) {
    Service service;
    service.Serve(With(Reply(WeatherData(L"golden.xml")), [](ServedReply& r) { r.delayMs = 400; }));
    PageUnderTest t(kNow);
    t.options.weatherEvery = kWeatherNever;   // no timer would ask again
    t.options.placeText = L"Paris, France";
    t.page->onGetWeather();
    EXPECT_TRUE(t.page->Busy());
    t.options.placeText = L"Lyon";
    t.page->onGetWeather();   // the hot key during the request: the list changes, no second request yet
    EXPECT_EQ(t.options.places[0], L"Lyon");
    EXPECT_FALSE(t.page->State().buttonEnabled);
    ASSERT_TRUE(t.Finish());
    // Stored with the place it was fetched for; Lyon is asked for now.
    EXPECT_EQ(t.Setting(L"weatherLocation"), L"Paris, France");
    EXPECT_EQ(t.Setting(L"Temper"), L"72");
    // The completion of the Paris request has already started the Lyon request, so the page is
    // busy again and the button stays off.
    EXPECT_TRUE(t.page->Busy());
    EXPECT_FALSE(t.page->State().buttonEnabled);
    ASSERT_TRUE(t.Finish());
    EXPECT_TRUE(t.page->State().buttonEnabled);
    EXPECT_FALSE(t.page->Busy());
    const auto requests = service.server().Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_NE(RequestLine(requests[1]).find("city=Lyon&"), std::string::npos);
    EXPECT_EQ(t.Setting(L"weatherLocation"), L"Lyon");
    EXPECT_EQ(t.Restarted().weatherPlace, L"Lyon");
    // Choosing a place without fetching it leaves the stored weather with its own place.
    t.page->SelectPlace(1);
    t.page->SetShowWeather(true);
    EXPECT_EQ(t.Setting(L"weatherLocation"), L"Lyon");
}

// Units changed mid-request are saved at once, as Restarted shows before Finish. The running
// English request is stored as English, and the metric request follows it. Choosing English while
// the service fails keeps the metric reading but saves the English choice.
TEST(WeatherPage, UnitsChosenDuringARequestAreFetchedAfterItAndSurviveARestart) {
    Service service;
    service.Serve(With(Reply(WeatherData(L"golden.xml")), [](ServedReply& r) { r.delayMs = 400; }));
    PageUnderTest t(kNow);
    t.options.placeText = L"Oslo";
    t.page->onGetWeather();
    t.page->SetEnglishUnits(false);   // Metric while the request for English units runs
    EXPECT_FALSE(t.Restarted().englishUnits);
    ASSERT_TRUE(t.Finish());
    // The English reading is stored as English; the metric request follows it.
    EXPECT_EQ(t.Setting(L"TemperSymbol"), kF);
    EXPECT_EQ(t.Setting(L"engTemp"), L"72");
    EXPECT_TRUE(t.page->Busy());
    EXPECT_FALSE(t.Restarted().englishUnits);
    ASSERT_TRUE(t.Finish());
    const auto requests = service.server().Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_NE(RequestLine(requests[1]).find("unit=m"), std::string::npos);
    EXPECT_EQ(t.Setting(L"TemperSymbol"), L"\u00B0C");
    EXPECT_EQ(t.Setting(L"metricTemp"), L"72");
    EXPECT_FALSE(t.Restarted().englishUnits);

    // Chosen back while the service fails: the choice is kept, the stored reading stays metric.
    service.Serve(Status(500, "Server Error", ""));
    t.page->SetEnglishUnits(true);
    ASSERT_TRUE(t.Finish());
    EXPECT_NE(t.page->State().errorText, L"");
    EXPECT_EQ(t.Setting(L"TemperSymbol"), L"\u00B0C");
    EXPECT_TRUE(t.Restarted().englishUnits);
}

TEST(WeatherPage, ShutdownStopsASlowRequestPromptly) {
    Service service;
    // The body arrives 20 ms a byte, and the 60 s deadline set below cannot end the exchange
    // during the test. Shutdown alone must stop it within 2 s, leave the page idle and store
    // nothing.
    service.Serve(With(Reply(WeatherData(L"golden.xml")), [](ServedReply& r) { r.trickleMs = 20; }));
    PageUnderTest t(kNow);
    HttpLimits limits;
    limits.readTimeoutMs = 1000;
    limits.deadlineMs = 60000;
    t.page->SetRequestLimits(limits);
    t.options.placeText = L"Paris, France";
    t.page->onGetWeather();
    Sleep(200);
    auto start = GetTickCount64();
    t.page->Shutdown();
    EXPECT_LT(GetTickCount64() - start, 2000u);
    EXPECT_FALSE(t.page->Busy());
    t.page->OnRequestDone();   // a hand-over message still queued finds nothing
    EXPECT_EQ(t.options.temper, L"");
}

// The 120 s read time-out outlasts the test, so only the 1 s deadline can end the wait. Afterwards
// the retry timer is set to 5000 ms.
TEST(WeatherPage, SilentServerPastTheDeadlineNeverLeavesTheButtonStuck) {
    Service service;
    // The server takes the request and never answers: only the deadline ends the wait.
    service.Serve(With(Reply(WeatherData(L"golden.xml")), [](ServedReply& r) { r.delayMs = 120000; }));
    PageUnderTest t(kNow);
    HttpLimits limits;
    limits.readTimeoutMs = 120000;
    limits.deadlineMs = 1000;
    t.page->SetRequestLimits(limits);
    t.options.placeText = L"Paris, France";
    t.page->onGetWeather();
    ASSERT_TRUE(t.Finish());   // the deadline's time-out
    EXPECT_NE(t.page->State().errorText, L"");
    EXPECT_TRUE(t.page->State().buttonEnabled);
    ASSERT_FALSE(t.record.timers.empty());
    EXPECT_EQ(t.record.timers.back(), std::make_pair(true, 5000u));
    for (int recheck = 0; recheck < 2; ++recheck) {
        t.page->TimerWeatherTimer();   // the check 5 s later, while the given-up exchange may still hang
        // A timer check may start nothing while the abandoned exchange still holds its connection,
        // so Finish is awaited only when the page reports Busy. Either way the button ends up on
        // and the 5 s retry stays set.
        if (t.page->Busy()) {
            ASSERT_TRUE(t.Finish());   // a completion on its way
        }
        EXPECT_TRUE(t.page->State().buttonEnabled) << recheck;
        EXPECT_EQ(t.record.timers.back(), std::make_pair(true, 5000u)) << recheck;
    }
}

TEST(WeatherPage, PlacementIsStoredAndRestored) {
    Service service;
    PageUnderTest t(kNow);
    FetchGolden(t);
    t.page->SelectPage(1);
    t.page->SetHotKey(MAKEWORD(VK_F9, HOTKEYF_ALT | HOTKEYF_SHIFT));
    t.page->SavePlacement();

    MainOptions fresh;
    // A second page over fresh options, sharing the host, clock, pictures and registry key. It
    // never fetches, so its hand-over callback does nothing.
    WeatherPage restored(fresh, t, t.clock, t.pictures.path(), [] {}, t.registry.place());
    restored.RestorePlacement();
    const auto& a = t.page->State();
    const auto& b = restored.State();
    EXPECT_EQ(b.picturePath, a.picturePath);
    EXPECT_EQ(b.moonPicturePath, a.moonPicturePath);
    EXPECT_EQ(b.moonHint, L"Waxing Gibbous");
    EXPECT_EQ(b.hiTemperature, L"72\u00B0F");
    EXPECT_EQ(b.placeList, L"Paris, France");
    EXPECT_EQ(b.shownPage, 1);
    EXPECT_EQ(b.hotKey, MAKEWORD(VK_F9, HOTKEYF_ALT | HOTKEYF_SHIFT));
    EXPECT_EQ(b.tiles, a.tiles);
    // Restoring also refills the place list, index and text of the options the new page was given.
    EXPECT_EQ(fresh.places, t.options.places);
    EXPECT_EQ(fresh.placeIndex, 0);
    EXPECT_EQ(fresh.placeText, L"Paris, France");
    ASSERT_TRUE(restored.Report());
    EXPECT_EQ(restored.Report()->days[1].hi, L"75");
}

// An empty registry key and no fetch: RestorePlacement falls back to the default sub-page value,
// empty tiles, the default hot key and no report.
TEST(WeatherPage, NothingStoredShowsNoSubPageAndDefaultTiles) {
    PageUnderTest t(kNow);
    t.page->RestorePlacement();
    EXPECT_EQ(t.page->State().shownPage, 3);
    EXPECT_EQ(t.page->State().tiles[9], DailyWeatherState{});
    EXPECT_EQ(t.page->State().hotKey, kDefaultWeatherHotKey);
    EXPECT_FALSE(t.page->Report());
}

// With Never, the timer is turned off with 0 ms and the label reads Never.
TEST(WeatherPage, IntervalListAndSchedule) {
    PageUnderTest t(kNow);
    t.page->SetWeatherEvery(kWeatherNever);
    EXPECT_EQ(t.page->State().syncLabel, L"Never");
    EXPECT_EQ(t.record.timers.back(), std::make_pair(false, 0u));

    // No stored check date: the first check starts 5 seconds after scheduling.
    t.page->SetWeatherEvery(kWeather1Hour);
    EXPECT_EQ(t.record.timers.back(), std::make_pair(true, 5000u));
    EXPECT_EQ(t.page->State().syncLabel, L"Never");   // a due check keeps the label

    // A resume 10 minutes after a check with a one-hour interval waits the remaining 50 minutes.
    WriteWeatherCheckDate(kNow - 10 * kOneMinute, t.registry.place());
    t.page->OnResume();
    // One hour less the 10 minutes since the stored check leaves 50 minutes, 3,000,000 ms.
    EXPECT_EQ(t.record.timers.back(), std::make_pair(true, 50u * 60 * 1000));
    EXPECT_EQ(t.page->State().syncLabel, DateTimeToText(kNow + 50 * kOneMinute));

    // "1 minute" comes and goes with a click on the group's title; removing the chosen item stops checks.
    EXPECT_FALSE(t.options.everyAdded);
    // A value that is not in the list is refused, and the one-hour choice stays.
    t.page->SetWeatherEvery(kWeather1Minute);
    EXPECT_EQ(t.options.weatherEvery, kWeather1Hour);   // not in the list yet
    t.page->ToggleOneMinute();
    EXPECT_TRUE(t.options.everyAdded);
    t.page->SetWeatherEvery(kWeather1Minute);
    EXPECT_EQ(t.options.weatherEvery, kWeather1Minute);
    // Removing the item that is chosen sets the choice to never and turns the schedule off.
    t.page->ToggleOneMinute();
    EXPECT_FALSE(t.options.everyAdded);
    EXPECT_EQ(t.options.weatherEvery, kWeatherNever);
    EXPECT_FALSE(t.page->State().schedule.enabled);
}

// Each of the three switches saves and refreshes once, hence 3 and 3.
TEST(WeatherPage, SwitchesSaveAndRefreshTheClock) {
    PageUnderTest t(kNow);
    t.page->SetShowWeather(false);
    t.page->SetShowLocation(true);
    t.page->SetShowWeatherIcon(false);
    EXPECT_FALSE(t.options.showWeather);
    EXPECT_TRUE(t.options.showLocation);
    EXPECT_FALSE(t.options.showWeatherIcon);
    EXPECT_EQ(t.record.saves, 3);
    EXPECT_EQ(t.record.refreshes, 3);
}

// LoadOptions takes the unit choice from the stored TemperSymbol when no choice is stored: °C
// gives metric, and K and °F both give English. A choice saved by SaveOptions then wins over a °F
// symbol.
TEST(WeatherPage, UnitButtonsFollowTheStoredSymbol) {
    PageUnderTest t(kNow);
    IniFile ini(t.store.SettingsFile());
    ini.WriteString(L"Options", L"TemperSymbol", L"\u00B0C");
    EXPECT_FALSE(t.Restarted().englishUnits);
    ini.WriteString(L"Options", L"TemperSymbol", L"K");
    EXPECT_TRUE(t.Restarted().englishUnits);
    ini.WriteString(L"Options", L"TemperSymbol", kF);
    EXPECT_TRUE(t.Restarted().englishUnits);
    // A choice stored by itself counts over the symbol of the last reading.
    t.options.englishUnits = false;
    t.SaveOptions();
    EXPECT_FALSE(t.Restarted().englishUnits);
}

// The reply declares ISO-8859-1 and carries the single byte 0xFC, ü in that encoding. The memo's
// first line must show ü after the fetch, and again after a fresh page restores the stored report.
TEST(WeatherPage, StoredLatinOneReplyReadsBackAfterARestart) {
    Service service;
    service.Serve(Reply(Replaced(Replaced(WeatherData(L"golden.xml"), "UTF-8", "ISO-8859-1"), "Paris, France</dnam>",
                                 "Z\xFCrich</dnam>")));
    PageUnderTest t(kNow);
    FetchGolden(t);
    ASSERT_TRUE(t.page->Report());
    ASSERT_EQ(t.page->Report()->memo.at(0), L"Z\u00FCrich");
    t.page->SavePlacement();

    MainOptions fresh;
    WeatherPage restored(fresh, t, t.clock, t.pictures.path(), [] {}, t.registry.place());
    restored.RestorePlacement();
    ASSERT_TRUE(restored.Report());
    EXPECT_EQ(restored.Report()->memo.at(0), L"Z\u00FCrich");
}
