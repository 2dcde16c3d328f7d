// The machine facts in their report forms, video adapters read from a
// sysfs-like tree, URLs as the browser gets them, and the usage report's
// text and address (checked against Python's zlib, base64 and MD5).
#include "services/os_services.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "services/usage_report.h"
#include "support/python.h"
#include "support/scratch_dir.h"

namespace {

using testing_support::ScratchDir;

TEST(OsServices, UrlsLoseDoubledSlashesAndBackslashesButKeepTheScheme) {
  EXPECT_EQ(OS_NormaliseUrl("https:\\\\example.com\\a\\\\b//c"), "https://example.com/a/b/c");
  EXPECT_EQ(OS_NormaliseUrl("//x///y"), "/x/y");
  EXPECT_EQ(OS_NormaliseUrl("http://h/q?a=\"x\";rm -rf"), "http://h/q?a=\"x\";rm -rf");
}

TEST(OsServices, SystemFactsListMonitorsFromTheLast) {
  SystemFacts facts;
  facts.cpuBrand = "Brand \"X\"";
  facts.cores = 4;
  facts.logical = 8;
  facts.physicalMemory = 0x3e8000000ull;
  facts.memoryLoad = 37;
  facts.monitors = {{1920, 1080, 60, 32, "amdgpu", 0x10000000u}, {1280, 1024, 75, 24, "i915", 0}};
  EXPECT_EQ(OS_FormatSystemFacts(facts),
            "\"cpu\" : \"Brand \\\"X\\\"\",\"cpuN\" : \"4,8\",\"w64\" : \"64\","
            "\"phyM\" : \"0x00000003e8000000\",\"ldM\" : \"37\","
            "\"mon\" : \"2,(1280,1024,75,24,'i915',0x00000000,)(1920,1080,60,32,'amdgpu',0x10000000,)\",");
}

TEST(OsServices, AdaptersComeFromTheCardsOfTheDrmTree) {
  ScratchDir dir;
  const std::filesystem::path root = dir / "drm";
  const std::filesystem::path device = dir / "devices/0000:03:00.0";
  const std::filesystem::path drivers = dir / "drivers/amdgpu";
  std::filesystem::create_directories(device);
  std::filesystem::create_directories(drivers);
  std::filesystem::create_directory_symlink(drivers, device / "driver");
  std::ofstream(device / "vendor") << "0x1002\n";
  std::ofstream(device / "device") << "0x731f\n";
  std::ofstream(device / "mem_info_vram_total") << "8573157376\n";
  std::filesystem::create_directories(root / "card0");
  std::filesystem::create_directory_symlink(device, root / "card0/device");
  std::filesystem::create_directories(root / "card0-HDMI-A-1");  // a connector, not a card
  const std::vector<VideoAdapter> adapters = OS_VideoAdapters(root);
  ASSERT_EQ(adapters.size(), 1u);
  EXPECT_EQ(adapters[0].name, "amdgpu");
  EXPECT_EQ(adapters[0].deviceName, "/dev/dri/card0");
  EXPECT_EQ(adapters[0].vendorId, 0x1002);
  EXPECT_EQ(adapters[0].deviceId, 0x731f);
  EXPECT_EQ(adapters[0].memoryBytes, 8573157376ull);
  EXPECT_TRUE(OS_VideoAdapters(dir / "none").empty());
}

TEST(UsageReport, TheJsonHasItsMembersInOrderAndTheUrlDecodes) {
  UsageReportFacts facts;
  for (int i = 0; i < 16; ++i) facts.usageValue[i] = uint8_t(i), facts.gameGuid[i] = uint8_t(255 - i);
  facts.gameName = "Vesk \"beta\"";
  facts.version[0] = 1, facts.version[1] = 2, facts.version[2] = 3, facts.version[3] = 4;
  facts.osVersion = 6.1;  // not whole: the real form
  // Whole strings: GCC 12 at -O3 misreads a two-letter literal's copy here
  // as a read of uninitialised bytes.
  facts.language = std::string("da");
  facts.region = std::string("DK");
  facts.systemFacts = "\"cpu\" : \"c\",";
  facts.windowWidth = 640, facts.windowHeight = 480;
  facts.machineId = "abc";
  const std::string json = UsageReport_BuildJson(facts);
  EXPECT_EQ(json,
            "{\"mID\" : \"900150983cd24fb0d6963f7d28e17f72\", \"mUS\" : \"000102030405060708090a0b0c0d0e0f\", "
            "\"mGM\" : \"fffefdfcfbfaf9f8f7f6f5f4f3f2f1f0\", \"gN\" : \"Vesk \\\"beta\\\"\", \"gV\" : \"1.2.3.4\", "
            "\"osT\" : \"6\", \"osV\" : \"6.100000\", \"osL\" : \"da\", \"osR\" : \"DK\", \"cpu\" : \"c\","
            "\"win\" : \"640,480\", \"dpi\" : \"96.00,96.00\", \"micN\" : \"0\", \"aud\" : \"unknown\", "
            "\"gpad\" : \"0,0x00000000,\" }");
  facts.osVersion = 6 * 65536 + 1;
  facts.pads = {{12, 4}};
  facts.padSlots = 4;
  const std::string whole = UsageReport_BuildJson(facts);
  EXPECT_NE(whole.find("\"osV\" : \"0x00060001\""), std::string::npos);
  EXPECT_NE(whole.find("\"gpad\" : \"4,0x00000001,(12,4),\" }"), std::string::npos);

  UsageReport_Settings() = UsageReportSettings{};
  UsageReport_Settings().endpoint = "https://host/pingback";
  const std::string url = UsageReport_BuildUrl(json, 3);
  const std::string check = testing_support::RunPythonProgram(R"(
import base64, hashlib, json, urllib.parse, zlib
u = urllib.parse.urlsplit(")" + url + R"(")
q = urllib.parse.parse_qs(u.query)
data = q["data"][0]
print(u.scheme, u.netloc, u.path)
print(json.loads(zlib.decompress(base64.b64decode(data)))["gN"])
print(q["validate"][0] == hashlib.md5(("kVdN3" + data + "p1Ng8").encode()).hexdigest()[6:10])
)");
  EXPECT_EQ(check, "https host /pingback\nVesk \"beta\"\nTrue\n");
  EXPECT_EQ(Text_UrlEncode("a-b._~ /+=\"%"), "a-b._~%20%2F%2B%3D%22%25");
}

}  // namespace
