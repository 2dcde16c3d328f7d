// Date and time builtins: create, validate, shift, take apart, compare and
// format date values (see date_time.h).
#include <clocale>
#include <cmath>
#include <cstring>
#include <ctime>
#include <locale.h>

#include "core/diagnostics.h"
#include "builtin_util.h"
#include "stdlib/builtins_misc.h"
#include "stdlib/date_time.h"

namespace {


constexpr const char* kConversionError = "invalid date conversion - dates earlier than 1 Jan 1970 will be incorrect";

// Builds seconds by the setting; a failed conversion is reported and still
// gives the value of -1 seconds.
double MakeDate(const DateFields& fields) {
  int64_t seconds;
  if (!Date_Make(fields, &seconds)) {
    RuntimeError("%s", kConversionError);
    seconds = -1;
  }
  return Date_FromSeconds(seconds);
}

bool BreakDownArg(RValue* args, int index, DateFields* fields) {
  return Date_BreakDown(Date_ToSeconds(Arg_Real(args, index)), fields);
}

bool ValidDate(int32_t year, int32_t month, int32_t day) {
  return year >= 1970 && month >= 1 && month <= 12 && day >= 1 && day <= Date_DaysInMonth(year, month);
}

bool ValidTime(int32_t hour, int32_t minute, int32_t second) {
  return hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59 && second >= 0 && second <= 59;
}

// Seconds from the start of the fields' year.
int64_t SecondOfYear(const DateFields& f) {
  int64_t days = f.day - 1;
  for (int32_t m = 1; m <= f.month; ++m) days += Date_DaysInMonth(int64_t(f.year) + 1900, m);
  return f.second + 60 * (f.minute + 60 * (f.hour + 24 * days));
}

// The whole days of a date: truncated toward zero and kept in 32 bits.
int32_t WholeDays(double date) {
  if (!(date == date)) return 0;
  if (date >= 2147483647.0) return INT32_MAX;
  if (date <= -2147483648.0) return INT32_MIN;
  return int32_t(date);
}

double Compare(double a, double b) { return a == b ? 0.0 : (a > b ? 1.0 : -1.0); }

// ---------------------------------------------------------------------------
// Now, creation and validity

void F_DateCurrent(RValue& result, CInstance*, CInstance*, int, RValue*) {
  ResultReal(result, Date_FromSeconds(Date_NowSeconds()));
}

void F_DateCreateDatetime(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  DateFields f;
  f.year = Arg_Int32(args, 0) - 1900;
  if (f.year < 0) f.year = 0;
  f.month = Arg_Int32(args, 1) - 1;
  f.day = Arg_Int32(args, 2);
  f.hour = Arg_Int32(args, 3);
  f.minute = Arg_Int32(args, 4);
  f.second = Arg_Int32(args, 5);
  ResultReal(result, MakeDate(f));
}

void F_DateCreateDate(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  DateFields f;
  f.year = Arg_Int32(args, 0) - 1900;
  f.month = Arg_Int32(args, 1) - 1;
  f.day = Arg_Int32(args, 2);
  ResultReal(result, MakeDate(f));
}

// A time of day alone is that fraction of a day on day 0 (30 December 1899),
// with the half second every date made from seconds carries, so that
// date_compare_time finds it equal to the same time on any day.
void F_DateCreateTime(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const double seconds = double(Arg_Int32(args, 0)) * 3600.0 + double(Arg_Int32(args, 1)) * 60.0 +
                         double(Arg_Int32(args, 2));
  ResultReal(result, (seconds + 0.5) / 86400.0);
}

void F_DateValidDatetime(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const bool valid = ValidDate(Arg_Int32(args, 0), Arg_Int32(args, 1), Arg_Int32(args, 2)) &&
                     ValidTime(Arg_Int32(args, 3), Arg_Int32(args, 4), Arg_Int32(args, 5));
  ResultReal(result, valid ? 1.0 : 0.0);
}

void F_DateValidDate(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  ResultReal(result, ValidDate(Arg_Int32(args, 0), Arg_Int32(args, 1), Arg_Int32(args, 2)) ? 1.0 : 0.0);
}

void F_DateValidTime(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  ResultReal(result, ValidTime(Arg_Int32(args, 0), Arg_Int32(args, 1), Arg_Int32(args, 2)) ? 1.0 : 0.0);
}

// ---------------------------------------------------------------------------
// Shifting: always in UTC, fields normalised by the inverse

enum class Field { Year, Month, Week, Day, Hour, Minute, Second };

template <Field kField>
void F_DateInc(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  DateFields f;
  if (!Date_BreakDownUtc(Date_ToSeconds(Arg_Real(args, 0)), &f)) {
    ResultReal(result, -1.0);
    return;
  }
  const int32_t amount = Arg_Int32(args, 1);
  // Wrapping adds: a field pushed past 32 bits fails the range check anyway.
  auto add = [](int32_t& field, int64_t by) { field = int32_t(uint32_t(field) + uint32_t(int32_t(by))); };
  switch (kField) {
    case Field::Year: add(f.year, amount); break;
    case Field::Month: add(f.month, amount); break;
    case Field::Week: add(f.day, int64_t(amount) * 7); break;
    case Field::Day: add(f.day, amount); break;
    case Field::Hour: add(f.hour, amount); break;
    case Field::Minute: add(f.minute, amount); break;
    case Field::Second: add(f.second, amount); break;
  }
  int64_t seconds;
  Date_MakeUtc(f, &seconds);
  ResultReal(result, Date_FromSeconds(seconds));
}

// ---------------------------------------------------------------------------
// Parts of a date, by the setting

template <int32_t DateFields::*kMember, int32_t kOffset>
void F_DateGet(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  DateFields f;
  ResultReal(result, BreakDownArg(args, 0, &f) ? double(f.*kMember + kOffset) : -1.0);
}

enum class YearCount { Week, Day, Hour, Minute, Second };

template <YearCount kCount>
void F_DateOfYear(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  DateFields f;
  if (!BreakDownArg(args, 0, &f)) {
    ResultReal(result, 0.0);
    return;
  }
  const int64_t seconds = SecondOfYear(f);
  const int64_t dayOfYear = (seconds + 86400) / 86400;
  int64_t value = 0;
  switch (kCount) {
    case YearCount::Week: value = dayOfYear / 7; break;
    case YearCount::Day: value = dayOfYear; break;
    case YearCount::Hour: value = seconds / 3600; break;
    case YearCount::Minute: value = seconds / 60; break;
    case YearCount::Second: value = seconds; break;
  }
  ResultReal(result, double(value));
}

// ---------------------------------------------------------------------------
// Spans and comparisons

template <int kUnit>
void F_DateSpan(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  static constexpr double kFactors[] = {
      0.0027378507871321013, 0.03285420944558522, 1.0 / 7.0, 1.0, 24.0, 1440.0, 86400.0};
  ResultReal(result, std::fabs(Arg_Real(args, 0) - Arg_Real(args, 1)) * kFactors[kUnit]);
}

void F_DateCompareDatetime(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  ResultReal(result, Compare(Arg_Real(args, 0), Arg_Real(args, 1)));
}

void F_DateCompareDate(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  ResultReal(result, Compare(WholeDays(Arg_Real(args, 0)), WholeDays(Arg_Real(args, 1))));
}

// The fractional parts (sign kept), compared to the millisecond: the same
// time of day on two days differs in the last bits of the fraction.
void F_DateCompareTime(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  double whole;
  const double a = std::round(std::modf(Arg_Real(args, 0), &whole) * 86400000.0);
  const double b = std::round(std::modf(Arg_Real(args, 1), &whole) * 86400000.0);
  ResultReal(result, Compare(a, b));
}

void F_DateDateOf(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  ResultReal(result, double(WholeDays(Arg_Real(args, 0))));
}

void F_DateTimeOf(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  double whole;
  ResultReal(result, std::modf(Arg_Real(args, 0), &whole));
}

// ---------------------------------------------------------------------------
// Text, in the user's locale (the process locale stays "C")

void FormatDate(RValue& result, RValue* args, const char* format) {
  DateFields f;
  if (!BreakDownArg(args, 0, &f)) {
    ResultText(result, "invalid time");
    return;
  }
  struct tm tm {};
  tm.tm_year = f.year;
  tm.tm_mon = f.month;
  tm.tm_mday = f.day;
  tm.tm_hour = f.hour;
  tm.tm_min = f.minute;
  tm.tm_sec = f.second;
  tm.tm_wday = f.weekday;
  tm.tm_yday = f.yearDay;
  tm.tm_isdst = -1;
  char text[1024];
  locale_t user = newlocale(LC_ALL_MASK, "", locale_t(0));
  size_t length;
  if (user != locale_t(0)) {
    length = strftime_l(text, sizeof text, format, &tm, user);
    freelocale(user);
  } else {
    length = strftime(text, sizeof text, format, &tm);
  }
  text[length < sizeof text ? length : 0] = '\0';
  ResultText(result, text);
}

void F_DateDatetimeString(RValue& result, CInstance*, CInstance*, int, RValue* args) { FormatDate(result, args, "%c"); }
void F_DateDateString(RValue& result, CInstance*, CInstance*, int, RValue* args) { FormatDate(result, args, "%x"); }
void F_DateTimeString(RValue& result, CInstance*, CInstance*, int, RValue* args) { FormatDate(result, args, "%X"); }

// ---------------------------------------------------------------------------
// Calendar facts and the time-zone setting

void F_DateDaysInMonth(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  DateFields f;
  const bool ok = BreakDownArg(args, 0, &f);
  ResultReal(result, ok ? double(Date_DaysInMonth(int64_t(f.year) + 1900, f.month + 1)) : 0.0);
}

void F_DateDaysInYear(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  DateFields f;
  const bool leap = BreakDownArg(args, 0, &f) && Date_IsLeapYear(int64_t(f.year) + 1900);
  ResultReal(result, leap ? 366.0 : 365.0);
}

void F_DateLeapYear(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  DateFields f;
  const bool leap = BreakDownArg(args, 0, &f) && Date_IsLeapYear(int64_t(f.year) + 1900);
  ResultReal(result, leap ? 1.0 : 0.0);
}

void F_DateIsToday(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  DateFields f, now;
  const bool ok = BreakDownArg(args, 0, &f) && Date_BreakDown(Date_NowSeconds(), &now);
  const bool today = ok && f.year == now.year && f.month == now.month && f.yearDay == now.yearDay;
  ResultReal(result, today ? 1.0 : 0.0);
}

void F_DateSetTimezone(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  Date_SetUseUtc(Arg_Int32(args, 0) != 0);
  ResultReal(result, 0.0);
}

void F_DateGetTimezone(RValue& result, CInstance*, CInstance*, int, RValue*) {
  ResultReal(result, Date_UseUtc() ? 1.0 : 0.0);
}

static const BuiltinSpec kDateBuiltins[] = {
    {"date_current_datetime", F_DateCurrent, 0, false},
    {"date_current_date", F_DateCurrent, 0, false},
    {"date_current_time", F_DateCurrent, 0, false},
    {"date_create_datetime", F_DateCreateDatetime, 6, false},
    {"date_create_date", F_DateCreateDate, 3, false},
    {"date_create_time", F_DateCreateTime, 3, false},
    {"date_valid_datetime", F_DateValidDatetime, 6, false},
    {"date_valid_date", F_DateValidDate, 3, false},
    {"date_valid_time", F_DateValidTime, 3, false},
    {"date_inc_year", F_DateInc<Field::Year>, 2, false},
    {"date_inc_month", F_DateInc<Field::Month>, 2, false},
    {"date_inc_week", F_DateInc<Field::Week>, 2, false},
    {"date_inc_day", F_DateInc<Field::Day>, 2, false},
    {"date_inc_hour", F_DateInc<Field::Hour>, 2, false},
    {"date_inc_minute", F_DateInc<Field::Minute>, 2, false},
    {"date_inc_second", F_DateInc<Field::Second>, 2, false},
    {"date_get_year", F_DateGet<&DateFields::year, 1900>, 1, false},
    {"date_get_month", F_DateGet<&DateFields::month, 1>, 1, false},
    {"date_get_week", F_DateOfYear<YearCount::Week>, 1, false},
    {"date_get_day", F_DateGet<&DateFields::day, 0>, 1, false},
    {"date_get_hour", F_DateGet<&DateFields::hour, 0>, 1, false},
    {"date_get_minute", F_DateGet<&DateFields::minute, 0>, 1, false},
    {"date_get_second", F_DateGet<&DateFields::second, 0>, 1, false},
    {"date_get_weekday", F_DateGet<&DateFields::weekday, 0>, 1, false},
    {"date_get_day_of_year", F_DateOfYear<YearCount::Day>, 1, false},
    {"date_get_hour_of_year", F_DateOfYear<YearCount::Hour>, 1, false},
    {"date_get_minute_of_year", F_DateOfYear<YearCount::Minute>, 1, false},
    {"date_get_second_of_year", F_DateOfYear<YearCount::Second>, 1, false},
    {"date_year_span", F_DateSpan<0>, 2, false},
    {"date_month_span", F_DateSpan<1>, 2, false},
    {"date_week_span", F_DateSpan<2>, 2, false},
    {"date_day_span", F_DateSpan<3>, 2, false},
    {"date_hour_span", F_DateSpan<4>, 2, false},
    {"date_minute_span", F_DateSpan<5>, 2, false},
    {"date_second_span", F_DateSpan<6>, 2, false},
    {"date_compare_datetime", F_DateCompareDatetime, 2, false},
    {"date_compare_date", F_DateCompareDate, 2, false},
    {"date_compare_time", F_DateCompareTime, 2, false},
    {"date_date_of", F_DateDateOf, 1, false},
    {"date_time_of", F_DateTimeOf, 1, false},
    {"date_datetime_string", F_DateDatetimeString, 1, false},
    {"date_date_string", F_DateDateString, 1, false},
    {"date_time_string", F_DateTimeString, 1, false},
    {"date_days_in_month", F_DateDaysInMonth, 1, false},
    {"date_days_in_year", F_DateDaysInYear, 1, false},
    {"date_leap_year", F_DateLeapYear, 1, false},
    {"date_is_today", F_DateIsToday, 1, false},
    {"date_set_timezone", F_DateSetTimezone, 1, false},
    {"date_get_timezone", F_DateGetTimezone, 0, false},
};
static_assert(sizeof(kDateBuiltins) / sizeof(kDateBuiltins[0]) == 49);

}  // namespace

void Function_Date_Init() { Builtin_RegisterTable(kDateBuiltins); }
