// Date builtins against Python's datetime, plus the calendar edge cases.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "core/diagnostics.h"
#include "core/value.h"
#include "stdlib/builtins_misc.h"
#include "stdlib/date_time.h"
#include "stdlib_test_util.h"
#include "support/error_capture.h"

namespace {

void RegisterDates() {
  static const bool once = [] {
    Function_Date_Init();
    return true;
  }();
  (void)once;
}


double D(const char* name, std::vector<Value> args) { return Call(name, std::move(args)).Real(); }

// Runs the tests of a fixture in one process time zone, restoring it after.
class Dates : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterDates();
    ArmReturningErrors();
    const char* tz = std::getenv("TZ");
    hadTz_ = tz != nullptr;
    if (hadTz_) oldTz_ = tz;
    UseZone("UTC");
    Date_SetUseUtc(false);
  }
  void TearDown() override {
    Date_SetUseUtc(false);
    if (hadTz_) {
      setenv("TZ", oldTz_.c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
    Error_ResetState();
  }
  static void UseZone(const char* zone) {
    setenv("TZ", zone, 1);
    tzset();
  }
  // A UTC date value made the runner's way.
  static double Utc(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    Date_SetUseUtc(true);
    const double v = D("date_create_datetime", {R(y), R(mo), R(d), R(h), R(mi), R(s)});
    Date_SetUseUtc(false);
    return v;
  }

 private:
  bool hadTz_ = false;
  std::string oldTz_;
};

TEST_F(Dates, Validity) {
  struct Case {
    const char* name;
    int a, b, c;
    double expected;
  };
  const Case cases[] = {
      {"date_valid_date", 1969, 12, 31, 0}, {"date_valid_date", 1970, 1, 1, 1},  {"date_valid_date", 2000, 2, 29, 1},
      {"date_valid_date", 2100, 2, 29, 0},  {"date_valid_date", 2024, 2, 29, 1}, {"date_valid_date", 2023, 2, 29, 0},
      {"date_valid_date", 2023, 4, 31, 0},  {"date_valid_date", 2023, 13, 1, 0}, {"date_valid_date", 2023, 0, 1, 0},
      {"date_valid_date", 2023, 1, 0, 0},   {"date_valid_date", -5, 1, 1, 0},    {"date_valid_time", 24, 0, 0, 0},
      {"date_valid_time", -1, 0, 0, 0},     {"date_valid_time", 23, 59, 59, 1},  {"date_valid_time", 0, 60, 0, 0},
      {"date_valid_time", 0, 0, -1, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(D(c.name, {R(c.a), R(c.b), R(c.c)}), c.expected) << c.name << " " << c.a << "," << c.b << "," << c.c;
  }
  EXPECT_EQ(D("date_valid_datetime", {R(2000), R(2), R(29), R(23), R(59), R(59)}), 1);
  EXPECT_EQ(D("date_valid_datetime", {R(2000), R(2), R(29), R(23), R(59), R(60)}), 0);
  EXPECT_EQ(D("date_valid_datetime", {R(1969), R(2), R(28), R(0), R(0), R(0)}), 0);
}

TEST_F(Dates, CreationBefore1970IsReportedAndGivesMinusOneSecond) {
  Date_SetUseUtc(true);
  const double v = D("date_create_datetime", {R(1969), R(12), R(31), R(23), R(59), R(59)});
  EXPECT_NE(LastErrorReport().find("invalid date conversion - dates earlier than 1 Jan 1970 will be incorrect"),
            std::string::npos)
      << LastErrorReport();
  EXPECT_EQ(v, Date_FromSeconds(-1));
  // -1 seconds stays outside the range: it does not break down as 1970.
  EXPECT_EQ(D("date_get_year", {R(v)}), -1);
}

TEST_F(Dates, CalendarEdgeCases) {
  Date_SetUseUtc(true);
  EXPECT_EQ(D("date_get_week", {R(Utc(2021, 1, 7))}), 1);
  EXPECT_EQ(D("date_get_week", {R(Utc(2021, 1, 6, 23, 59, 59))}), 0);
  EXPECT_EQ(D("date_get_day_of_year", {R(Utc(2021, 1, 1))}), 1);
  EXPECT_EQ(D("date_get_day_of_year", {R(Utc(2020, 12, 31))}), 366);
  EXPECT_EQ(D("date_get_hour_of_year", {R(Utc(2021, 1, 1, 5))}), 5);
  EXPECT_EQ(D("date_days_in_month", {R(Utc(2000, 2, 10))}), 29);
  EXPECT_EQ(D("date_days_in_month", {R(Utc(2100, 2, 10))}), 28);
  EXPECT_EQ(D("date_days_in_year", {R(Utc(2100, 2, 10))}), 365);
  EXPECT_EQ(D("date_days_in_year", {R(-5.0)}), 365);  // breakdown fails
  EXPECT_EQ(D("date_days_in_month", {R(-5.0)}), 0);
  EXPECT_EQ(D("date_get_day_of_year", {R(-5.0)}), 0);
  EXPECT_EQ(D("date_get_month", {R(-5.0)}), -1);
  EXPECT_EQ(D("date_get_hour", {R(Utc(2020, 1, 1, 10, 0, 0))}), 10);
  // Month overflow normalises: 31 January + 1 month.
  const double march = D("date_inc_month", {R(Utc(2021, 1, 31)), R(1)});
  EXPECT_EQ(D("date_get_month", {R(march)}), 3);
  EXPECT_EQ(D("date_get_day", {R(march)}), 3);
  const double leapMarch = D("date_inc_month", {R(Utc(2020, 1, 31)), R(1)});
  EXPECT_EQ(D("date_get_day", {R(leapMarch)}), 2);
  EXPECT_EQ(D("date_inc_day", {R(-5.0), R(1)}), -1);
  // Spans.
  EXPECT_DOUBLE_EQ(D("date_month_span", {R(1000.0), R(1365.25)}), 12);
  EXPECT_DOUBLE_EQ(D("date_year_span", {R(1365.25), R(1000.0)}), 1);
  EXPECT_EQ(D("date_hour_span", {R(10.0), R(10.5)}), 12);
  EXPECT_EQ(D("date_second_span", {R(10.0), R(11.0)}), 86400);
  // Comparisons and parts.
  EXPECT_EQ(D("date_compare_time", {R(Utc(2021, 3, 1, 8)), R(Utc(2022, 5, 9, 8))}), 0);
  EXPECT_EQ(D("date_compare_time", {R(Utc(2021, 3, 1, 9)), R(Utc(2022, 5, 9, 8))}), 1);
  EXPECT_EQ(D("date_compare_datetime", {R(1.5), R(1.5)}), 0);
  EXPECT_EQ(D("date_compare_datetime", {R(1.5), R(2.5)}), -1);
  EXPECT_EQ(D("date_compare_date", {R(10.2), R(10.9)}), 0);
  EXPECT_EQ(D("date_compare_date", {R(11.0), R(10.9)}), 1);
  EXPECT_EQ(D("date_date_of", {R(44000.75)}), 44000);
  EXPECT_EQ(D("date_time_of", {R(44000.75)}), 0.75);
  EXPECT_EQ(D("date_time_of", {R(-2.25)}), -0.25);
  // A time of day alone is that fraction of a day.
  const double noon = D("date_create_time", {R(12), R(30), R(0)});
  EXPECT_DOUBLE_EQ(noon, (45000 + 0.5) / 86400);
  EXPECT_EQ(D("date_compare_time", {R(noon), R(Utc(2021, 3, 1, 12, 30))}), 0);
}

TEST_F(Dates, TimeZoneSetting) {
  EXPECT_EQ(D("date_get_timezone", {}), 0);
  EXPECT_EQ(D("date_set_timezone", {R(1)}), 0);
  EXPECT_EQ(D("date_get_timezone", {}), 1);
  D("date_set_timezone", {R(7)});
  EXPECT_EQ(D("date_get_timezone", {}), 1);
  D("date_set_timezone", {R(0)});
  EXPECT_EQ(D("date_get_timezone", {}), 0);
}

TEST_F(Dates, NowAndToday) {
  const double now = D("date_current_datetime", {});
  const double expected = Date_FromSeconds(int64_t(std::time(nullptr)));
  EXPECT_NEAR(now, expected, 3.0 / 86400);
  EXPECT_EQ(D("date_current_date", {}), D("date_current_time", {}));
  EXPECT_EQ(D("date_is_today", {R(now)}), 1);
  EXPECT_EQ(D("date_is_today", {R(now - 1)}), 0);
  EXPECT_EQ(D("date_is_today", {R(now + 366)}), 0);
}

TEST_F(Dates, StringsInTheCLocale) {
  setenv("LC_ALL", "C", 1);
  Date_SetUseUtc(true);
  const double v = Utc(2020, 1, 1, 10, 5, 9);
  EXPECT_EQ(Call("date_datetime_string", {R(v)}).Text(), "Wed Jan  1 10:05:09 2020");
  EXPECT_EQ(Call("date_date_string", {R(v)}).Text(), "01/01/20");
  EXPECT_EQ(Call("date_time_string", {R(v)}).Text(), "10:05:09");
  EXPECT_EQ(Call("date_time_string", {R(-3.0)}).Text(), "invalid time");
  unsetenv("LC_ALL");
}

// ---------------------------------------------------------------------------
// Random dates against Python

struct Case {
  int y, mo, d, h, mi, s, k;
};

std::vector<Case> RandomCases(size_t count) {
  std::mt19937_64 rng(20240607);
  auto in = [&](int lo, int hi) { return int(std::uniform_int_distribution<int>(lo, hi)(rng)); };
  std::vector<Case> cases;
  for (size_t i = 0; i < count; ++i) {
    // Mostly plain dates; some outside every field's range, some before 1970
    // or after 3000.
    Case c{in(1966, 3004), in(0, 13), in(0, 32), in(-1, 24), in(-1, 60), in(-1, 60), in(-1300, 1300)};
    if (in(0, 3) == 0) c.y = in(1970, 2040);
    if (in(0, 4) == 0) c.k = in(-3, 3);
    cases.push_back(c);
  }
  // Clock changes of Berlin: the gap and the doubled hour.
  cases.push_back({2021, 3, 28, 2, 30, 0, 1});
  cases.push_back({2021, 10, 31, 2, 30, 0, 1});
  cases.push_back({1970, 1, 1, 0, 0, 0, -1});
  cases.push_back({3000, 12, 31, 23, 59, 59, 1});
  cases.push_back({2000, 2, 29, 12, 0, 0, 1});
  return cases;
}

// For each case one line: the validity, then per zone the created value and
// the builtins' answers for it (UTC), or for the local zone.
const char* kOracle = R"PY(
import calendar, datetime, math, sys
try:
    from zoneinfo import ZoneInfo
    zone = ZoneInfo(ZONE) if ZONE != 'UTC' else datetime.timezone.utc
except Exception:
    print('NOZONE'); sys.exit(0)
EPOCH = datetime.datetime(1970, 1, 1)
LAST = 32535215999
def line(y, mo0, d, h, mi, s):
    y += mo0 // 12; mo0 %= 12
    days = (datetime.date(y, mo0 + 1, 1) - datetime.date(1970, 1, 1)).days + d - 1
    return days * 86400 + h * 3600 + mi * 60 + s
def from_seconds(s): return (s + 0.5) / 86400 + 25569
def to_seconds(v):
    t = v - 25569
    return math.floor(t * 86400) if abs(t) < 0.0001 else int(t * 86400)
def make_local(y, mo0, d, h, mi, s):
    l = line(y, mo0, d, h, mi, s)
    if ZONE == 'UTC':
        r = l
    else:
        if l < -2 * 86400 or l > LAST + 2 * 86400: return -1
        naive = EPOCH + datetime.timedelta(seconds=l)
        r = int(naive.replace(tzinfo=zone, fold=0).timestamp())
    return r if 0 <= r <= LAST else -1
def breakdown(s, utc):
    if not (0 <= s <= LAST): return None
    if utc: return datetime.datetime(1970, 1, 1) + datetime.timedelta(seconds=s)
    return datetime.datetime.fromtimestamp(s, zone).replace(tzinfo=None)
def gets(v, utc):
    t = breakdown(to_seconds(v), utc)
    if t is None: return [-1] * 7 + [0] * 5 + [0, 0]
    yday = t.timetuple().tm_yday
    sec = (yday - 1) * 86400 + t.hour * 3600 + t.minute * 60 + t.second
    nxt = datetime.date(t.year + (t.month == 12), t.month % 12 + 1, 1)
    dim = (nxt - datetime.date(t.year, t.month, 1)).days
    leap = 1 if calendar.isleap(t.year) else 0
    return [t.year, t.month, t.day, t.hour, t.minute, t.second, t.isoweekday() % 7,
            yday, yday // 7, sec // 3600, sec // 60, sec, dim, leap]
def incs(v, k):
    t = breakdown(to_seconds(v), True)
    out = []
    for field in range(7):
        if t is None: out.append(-1); continue
        y, mo0, d, h, mi, s = t.year, t.month - 1, t.day, t.hour, t.minute, t.second
        if field == 0: y += k
        elif field == 1: mo0 += k
        elif field == 2: d += 7 * k
        elif field == 3: d += k
        elif field == 4: h += k
        elif field == 5: mi += k
        else: s += k
        r = line(y, mo0, d, h, mi, s)
        out.append(from_seconds(r if 0 <= r <= LAST else -1))
    return out
for (y, mo, d, h, mi, s, k) in CASES:
    valid = 1
    try:
        datetime.datetime(y, mo, d, h, mi, s)
        if y < 1970: valid = 0
    except ValueError:
        valid = 0
    yr = y if y >= 1900 else 1900
    secs = make_local(yr, mo - 1, d, h, mi, s)
    v = from_seconds(secs)
    row = [valid, 1 if secs < 0 else 0, v] + gets(v, ZONE == 'UTC')
    if ZONE == 'UTC': row += incs(v, k)
    print(' '.join(repr(x) for x in row))
)PY";

void CheckAgainstPython(const char* zone) {
  const std::vector<Case> cases = RandomCases(10000);
  std::ostringstream program;
  program << "ZONE = '" << zone << "'\nCASES = [";
  for (const Case& c : cases) {
    program << "(" << c.y << "," << c.mo << "," << c.d << "," << c.h << "," << c.mi << "," << c.s << "," << c.k << "),";
  }
  program << "]\n" << kOracle;
  std::istringstream out(RunPython(program.str()));
  std::string lineText;
  if (std::string(zone) != "UTC" && out.peek() == 'N') GTEST_SKIP() << "no zone data for " << zone;

  static const char* const kGets[] = {"date_get_year",         "date_get_month",          "date_get_day",
                                      "date_get_hour",         "date_get_minute",         "date_get_second",
                                      "date_get_weekday",      "date_get_day_of_year",    "date_get_week",
                                      "date_get_hour_of_year", "date_get_minute_of_year", "date_get_second_of_year",
                                      "date_days_in_month",    "date_leap_year"};
  static const char* const kIncs[] = {"date_inc_year", "date_inc_month",  "date_inc_week",  "date_inc_day",
                                      "date_inc_hour", "date_inc_minute", "date_inc_second"};
  const bool utc = std::string(zone) == "UTC";
  Date_SetUseUtc(utc);
  size_t checked = 0;
  for (const Case& c : cases) {
    ASSERT_TRUE(std::getline(out, lineText)) << "python gave too few lines";
    std::istringstream fields(lineText);
    std::vector<double> expected;
    std::string word;
    while (fields >> word) expected.push_back(std::strtod(word.c_str(), nullptr));
    ASSERT_EQ(expected.size(), utc ? 24u : 17u) << lineText;
    const std::string where = std::to_string(c.y) + "-" + std::to_string(c.mo) + "-" + std::to_string(c.d) + " " +
                              std::to_string(c.h) + ":" + std::to_string(c.mi) + ":" + std::to_string(c.s) +
                              " k=" + std::to_string(c.k) + " " + zone;

    EXPECT_EQ(D("date_valid_datetime", {R(c.y), R(c.mo), R(c.d), R(c.h), R(c.mi), R(c.s)}), expected[0]) << where;
    ArmReturningErrors();
    const double v = D("date_create_datetime", {R(c.y), R(c.mo), R(c.d), R(c.h), R(c.mi), R(c.s)});
    EXPECT_EQ(Error_State().occurred, expected[1] != 0) << where;
    ArmReturningErrors();
    ASSERT_EQ(v, expected[2]) << where;
    for (size_t i = 0; i < 14; ++i) EXPECT_EQ(D(kGets[i], {R(v)}), expected[3 + i]) << kGets[i] << " " << where;
    if (utc) {
      for (size_t i = 0; i < 7; ++i)
        EXPECT_EQ(D(kIncs[i], {R(v), R(c.k)}), expected[17 + i]) << kIncs[i] << " " << where;
    }
    ++checked;
  }
  EXPECT_EQ(checked, cases.size());
}

TEST_F(Dates, RandomDatesAgreeWithPythonInUtc) { CheckAgainstPython("UTC"); }

TEST_F(Dates, RandomDatesAgreeWithPythonInBerlin) {
  if (access("/usr/share/zoneinfo/Europe/Berlin", R_OK) != 0) GTEST_SKIP() << "no zone data";
  UseZone("Europe/Berlin");
  CheckAgainstPython("Europe/Berlin");
}

}  // namespace

namespace {

TEST(DateCompareTime, SameTimeOfDayOnManyDaysIsEqual) {
  RegisterDates();
  Date_SetUseUtc(true);
  const double base = D("date_create_datetime", {R(1970), R(1), R(1), R(17), R(43), R(11)});
  for (int day = 1; day < 20000; day += 37) {
    const double other = D("date_inc_day", {R(base), R(day)});
    ASSERT_EQ(D("date_compare_time", {R(base), R(other)}), 0) << day;
    ASSERT_EQ(D("date_compare_time", {R(other), R(D("date_inc_second", {R(other), R(1)}))}), -1) << day;
  }
  Date_SetUseUtc(false);
}

}  // namespace
