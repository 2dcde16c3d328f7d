/* An extension library for the tests: a few exports with real and string
   arguments and results, an entry that asks for the runner's callbacks, and
   an initialisation pair. */
#include <stdio.h>
#include <string.h>

double add2(double a, double b) { return a + b; }

/* Each argument weighted by its position, so order and count both show. */
double weigh16(double a1, double a2, double a3, double a4, double a5, double a6, double a7, double a8, double a9,
               double a10, double a11, double a12, double a13, double a14, double a15, double a16) {
  const double v[16] = {a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16};
  double sum = 0;
  for (int i = 0; i < 16; ++i) sum += v[i] * (i + 1);
  return sum;
}

static char g_text[256];

const char* greet(const char* name) {
  snprintf(g_text, sizeof g_text, "hello, %s", name);
  return g_text;
}

/* Strings and reals interleaved: a * 1000 + strlen(s) * 100 + b * 10 + strlen(t). */
double mix(double a, const char* s, double b, const char* t) {
  return a * 1000 + (double)strlen(s) * 100 + b * 10 + (double)strlen(t);
}

const char* nothing(void) { return NULL; }

typedef void (*PostEvent)(int map, int subtype);
typedef int (*CreateMap)(int count, ...);
typedef void (*AddReal)(int map, const char* key, double value);
typedef void (*AddString)(int map, const char* key, const char* value);
static PostEvent g_post;
static CreateMap g_create;
static AddReal g_addReal;
static AddString g_addString;

double RegisterCallbacks(void* post, void* create, void* addReal, void* addString) {
  g_post = (PostEvent)post;
  g_create = (CreateMap)create;
  g_addReal = (AddReal)addReal;
  g_addString = (AddString)addString;
  return 0;
}

/* A map {"source": "library", "value": v, "note": "posted"} as event `subtype`. */
double post_event(double subtype, double v) {
  if (g_create == NULL) return -1;
  const int map = g_create(2, "source", 0.0, "library", "value", v, (const char*)NULL);
  g_addString(map, "note", "posted");
  g_addReal(map, "twice", v * 2);
  g_post(map, (int)subtype);
  return map;
}

static int g_started;
double pkg_start(void) {
  g_started = 1;
  return 0;
}
double pkg_started(void) { return g_started; }
