#include "stdlib/date_time.h"

#include <cmath>
#include <ctime>

namespace {

bool g_useUtc = false;

int64_t FloorDiv(int64_t a, int64_t b) {
  int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

// Days from 1 January 1970 to the given civil date (month 1-12), for any year
// (proleptic Gregorian; H. Hinnant's algorithm).
int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d) {
  y -= m <= 2;
  const int64_t era = FloorDiv(y, 400);
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

void CivilFromDays(int64_t z, int64_t* y, int32_t* m, int32_t* d) {
  z += 719468;
  const int64_t era = FloorDiv(z, 146097);
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  *d = int32_t(doy - (153 * mp + 2) / 5 + 1);
  *m = int32_t(mp < 10 ? mp + 3 : mp - 9);
  *y = yoe + era * 400 + (*m <= 2);
}

// Fields of a count of seconds on the civil time line (no zone).
void FieldsOfLine(int64_t line, DateFields* out) {
  const int64_t days = FloorDiv(line, 86400);
  const int64_t rest = line - days * 86400;
  int64_t year;
  int32_t month, day;
  CivilFromDays(days, &year, &month, &day);
  out->year = int32_t(year - 1900);
  out->month = month - 1;
  out->day = day;
  out->hour = int32_t(rest / 3600);
  out->minute = int32_t(rest / 60 % 60);
  out->second = int32_t(rest % 60);
  out->weekday = int32_t(FloorDiv(days + 4, 7) * -7 + days + 4);  // 1 Jan 1970 was a Thursday
  out->yearDay = int32_t(days - DaysFromCivil(year, 1, 1));
}

// The civil-time-line seconds of (normalised) fields. Fields are 32-bit, so
// every sum stays far inside 64 bits.
int64_t LineOfFields(const DateFields& f) {
  int64_t year = int64_t(f.year) + 1900;
  int64_t month = f.month;  // 0-based, may overflow
  year += FloorDiv(month, 12);
  month -= FloorDiv(month, 12) * 12;
  const int64_t days = DaysFromCivil(year, month + 1, 1) + int64_t(f.day) - 1;
  return days * 86400 + int64_t(f.hour) * 3600 + int64_t(f.minute) * 60 + int64_t(f.second);
}

bool InRange(int64_t seconds) { return seconds >= 0 && seconds <= kDateLastSecond; }

// The local zone's offset from UTC at an instant, in seconds east.
int64_t LocalOffset(int64_t seconds) {
  const time_t t = time_t(seconds);
  struct tm tm {};
  if (localtime_r(&t, &tm) == nullptr) return 0;
  return tm.tm_gmtoff;
}

}  // namespace

bool Date_UseUtc() { return g_useUtc; }
void Date_SetUseUtc(bool utc) { g_useUtc = utc; }

bool Date_IsLeapYear(int64_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int32_t Date_DaysInMonth(int64_t year, int32_t month) {
  static const int32_t kLengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  return month == 2 && Date_IsLeapYear(year) ? 29 : kLengths[month - 1];
}

double Date_FromSeconds(int64_t seconds) { return (double(seconds) + 0.5) / 86400.0 + kDateUnixEpoch; }

int64_t Date_ToSeconds(double date) {
  const double t = date - kDateUnixEpoch;
  const double x = t * 86400.0;
  if (!(x > -9.2e18 && x < 9.2e18)) return INT64_MIN;
  if (std::fabs(t) < 0.0001) return int64_t(std::floor(x));
  return int64_t(x);
}

bool Date_BreakDownUtc(int64_t seconds, DateFields* out) {
  if (!InRange(seconds)) return false;
  FieldsOfLine(seconds, out);
  return true;
}

bool Date_BreakDownLocal(int64_t seconds, DateFields* out) {
  if (!InRange(seconds)) return false;
  FieldsOfLine(seconds + LocalOffset(seconds), out);
  return true;
}

bool Date_BreakDown(int64_t seconds, DateFields* out) {
  return g_useUtc ? Date_BreakDownUtc(seconds, out) : Date_BreakDownLocal(seconds, out);
}

bool Date_MakeUtc(const DateFields& fields, int64_t* seconds) {
  const int64_t s = LineOfFields(fields);
  *seconds = InRange(s) ? s : -1;
  return InRange(s);
}

bool Date_MakeLocal(const DateFields& fields, int64_t* seconds) {
  const int64_t line = LineOfFields(fields);
  // Far outside the range the offset does not matter: the answer is a failure.
  if (line < -2 * 86400 || line > kDateLastSecond + 2 * 86400) {
    *seconds = -1;
    return false;
  }
  // The offsets a day either side cover any one clock change around `line`.
  const int64_t before = LocalOffset(line - 86400);
  const int64_t after = LocalOffset(line + 86400);
  int64_t s = line - before;  // a skipped time keeps the offset before the change
  const bool beforeFits = LocalOffset(line - before) == before;
  const bool afterFits = LocalOffset(line - after) == after;
  if (beforeFits && afterFits) {
    s = (line - before) < (line - after) ? line - before : line - after;
  } else if (afterFits) {
    s = line - after;
  }
  *seconds = InRange(s) ? s : -1;
  return InRange(s);
}

bool Date_Make(const DateFields& fields, int64_t* seconds) {
  return g_useUtc ? Date_MakeUtc(fields, seconds) : Date_MakeLocal(fields, seconds);
}

int64_t Date_NowSeconds() { return int64_t(std::time(nullptr)); }

DateFields Date_CurrentTime() {
  DateFields fields;
  Date_BreakDown(Date_NowSeconds(), &fields);
  return fields;
}
