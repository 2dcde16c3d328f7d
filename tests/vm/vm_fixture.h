// Running assembled bytecode in tests: the text goes through our container
// writer's assembler (Python), the calls and variables it names are resolved
// the way the loader resolves the FUNC and VARI chains, and the code runs on
// the interpreter without a game around it.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>

#include <cstring>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/builtins.h"
#include "core/diagnostics.h"
#include "core/program.h"
#include "support/error_capture.h"
#include "support/python.h"
#include "vm/interp.h"
#include "vm/vm.h"

namespace vm_testing {

struct Assembled {
  std::vector<uint8_t> bytes;
  std::vector<std::pair<std::string, int>> functions;  // name, instruction offset
  std::vector<std::pair<std::string, int>> variables;
  std::vector<std::string> strings;
};

inline std::string Hex(const std::string& text) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (unsigned char c : text) out += {digits[c >> 4], digits[c & 15]};
  return out;
}

// One Python process for the whole test program: starting Python for every
// text would cost more than the tests themselves.
class AssemblerProcess {
 public:
  static AssemblerProcess& Get() {
    static AssemblerProcess process;
    return process;
  }
  // The answer lines for one text, up to the "END" line.
  std::vector<std::string> Ask(const std::string& text) {
    std::vector<std::string> lines;
    if (to_ == nullptr) return lines;
    std::fprintf(to_, "%s\n", Hex(text).c_str());
    std::fflush(to_);
    char buffer[65536];
    while (std::fgets(buffer, sizeof buffer, from_) != nullptr) {
      std::string line(buffer);
      while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
      if (line == "END") break;
      lines.push_back(line);
    }
    return lines;
  }

 private:
  AssemblerProcess() {
    const std::string program = std::string("import sys\nsys.path.insert(0, '") + VESK_TOOLS_DIR +
                                "/containerwriter')\nfrom assembler import assemble\n"
                                "for request in sys.stdin:\n"
                                "    try:\n"
                                "        strings = []\n"
                                "        a = assemble(bytes.fromhex(request.strip()).decode(), strings)\n"
                                "        print(a.bytecode.hex())\n"
                                "        for n, offs in a.functions.items():\n"
                                "            for o in offs: print('F', n, o)\n"
                                "        for n, offs in a.variables.items():\n"
                                "            for o in offs: print('V', n, o)\n"
                                "        for s in strings: print('S', s.encode().hex())\n"
                                "    except ValueError as e:\n"
                                "        print('ERROR', str(e).replace(chr(10), ' '))\n"
                                "    print('END', flush=True)\n";
    int toChild[2], fromChild[2];
    if (pipe(toChild) != 0 || pipe(fromChild) != 0) return;
    const pid_t pid = fork();
    if (pid == 0) {
      dup2(toChild[0], 0);
      dup2(fromChild[1], 1);
      close(toChild[1]);
      close(fromChild[0]);
      execlp("python3", "python3", "-c", program.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    close(toChild[0]);
    close(fromChild[1]);
    to_ = fdopen(toChild[1], "w");
    from_ = fdopen(fromChild[0], "r");
  }
  FILE* to_ = nullptr;
  FILE* from_ = nullptr;
};

// Assembles with the writer's assembler; `ok` false (and the error text in
// `strings`) when it refuses the text.
inline Assembled Assemble(const std::string& text, bool* ok = nullptr) {
  const std::vector<std::string> lines = AssemblerProcess::Get().Ask(text);
  Assembled a;
  if (lines.empty() || lines[0].rfind("ERROR", 0) == 0) {
    if (ok) *ok = false;
    if (!lines.empty()) a.strings.push_back(lines[0]);
    return a;
  }
  if (ok) *ok = true;
  const std::string& hex = lines[0];
  for (size_t i = 0; i + 1 < hex.size(); i += 2) a.bytes.push_back(uint8_t(std::stoi(hex.substr(i, 2), nullptr, 16)));
  for (size_t k = 1; k < lines.size(); ++k) {
    std::istringstream l(lines[k]);
    std::string kind, name;
    l >> kind >> name;
    if (kind == "S") {
      std::string decoded;
      for (size_t i = 0; i + 1 < name.size(); i += 2) decoded += char(std::stoi(name.substr(i, 2), nullptr, 16));
      a.strings.push_back(decoded);
      continue;
    }
    int offset = 0;
    l >> offset;
    (kind == "F" ? a.functions : a.variables).push_back({name, offset});
  }
  return a;
}

// Where the next test code lies; each test starts again (its SetUp forgets
// every resolved operand).
inline uint32_t& NextBase() {
  static uint32_t base = 0;
  return base;
}

// A code entry over assembled bytecode, with its own little container.
class TestCode {
 public:
  // `variables` maps the names the text uses to variable ids.
  TestCode(const std::string& text, const std::map<std::string, int32_t>& variables = {},
           const std::map<std::string, int32_t>& scripts = {}, const char* name = "test_code") {
    assembled_ = Assemble(text);
    // Each code lies at its own place of a container of its own (resolved
    // operands are kept by position), then a string table: the text
    // positions, then the texts.
    const uint32_t base = (NextBase() += 4096);
    std::vector<uint8_t> bytes(base, 0);
    bytes.insert(bytes.end(), assembled_.bytes.begin(), assembled_.bytes.end());
    const uint32_t listAt = uint32_t(bytes.size());
    bytes.resize(bytes.size() + 4 * assembled_.strings.size());
    for (size_t i = 0; i < assembled_.strings.size(); ++i) {
      const uint32_t at = uint32_t(bytes.size());
      std::memcpy(&bytes[listAt + 4 * i], &at, 4);
      bytes.insert(bytes.end(), assembled_.strings[i].begin(), assembled_.strings[i].end());
      bytes.push_back(0);
    }
    file_ = std::make_unique<Container>(bytes);
    if (!assembled_.strings.empty()) {
      BytecodeSource source;
      source.container = file_.get();
      source.stringCount = uint32_t(assembled_.strings.size());
      source.stringListOffset = listAt;
      source.version = 17;
      Bytecode_SetSource(source);
      ownsSource_ = true;
    }
    const CodeRange code{base, uint32_t(assembled_.bytes.size())};
    for (const auto& [callee, offset] : assembled_.functions) {
      int32_t id = -1;
      auto s = scripts.find(callee);
      if (s != scripts.end()) id = CALLABLE_SCRIPT_BASE + s->second;
      else Callable_Resolve(callee.c_str(), &id);
      Bytecode_ResolveFunctionChain(*file_, code, base + uint32_t(offset), 1, id, callee.c_str());
    }
    for (const auto& [variable, offset] : assembled_.variables) {
      auto v = variables.find(variable);
      Bytecode_ResolveVariableChain(*file_, code, base + uint32_t(offset), 1, v != variables.end() ? v->second : 0,
                                    variable.c_str(), true);
    }
    code_ = new CCode(-1, 0);
    code_->name = name;
    code_->localsCount = 4;
    code_->buffer = NewBuffer(file_->Base() + base, int32_t(assembled_.bytes.size()));
    code_->buffer->fileOffset = base;
  }
  ~TestCode() {
    delete code_;
    if (ownsSource_) Bytecode_SetSource(BytecodeSource{});
  }
  TestCode(const TestCode&) = delete;
  TestCode& operator=(const TestCode&) = delete;

  CCode* code() const { return code_; }
  // Hands the entry to a script; the script owns it from then on.
  CCode* Release() {
    CCode* c = code_;
    code_ = nullptr;
    return c;
  }
  const Assembled& assembled() const { return assembled_; }

  RValue Run(int32_t argc = 0, RValue* args = nullptr, CInstance* self = nullptr) const {
    RValue result = RValue_MakeUndefined();
    VM_ExecCode(code_, self, self, &result, nullptr, argc, args);
    return result;
  }

 private:
  static VMBuffer* NewBuffer(const uint8_t* bytes, int32_t size) {
    auto* buffer = new VMBuffer;
    buffer->fileCode = bytes;
    buffer->size = size;
    buffer->fileOffset = 0;
    return buffer;
  }
  Assembled assembled_;
  std::unique_ptr<Container> file_;
  CCode* code_ = nullptr;
  bool ownsSource_ = false;
};

// Each test starts with no game: a few global variables, the interpreter
// installed, and errors that return (the report lands in the last error).
class VmTest : public ::testing::Test {
 protected:
  void SetUp() override {
    VM_Install();
    Bytecode_Reset();
    NextBase() = 0;
    VM_ClearError();
    ArmReturningErrors();
    GameCode_Mode() = GameCodeMode{};
    Code_Variable_Init(8, 8);
    Variable_CreateGlobalObject(8);
  }
  void TearDown() override {
    Script_Free();
    Variable_FreeGlobalObject();
    Code_Variable_Free();
    Bytecode_Reset();
    Error_ResetState();
  }

  // Scripts 0..n-1 named as given, each running the code handed over.
  void InstallScripts(const std::vector<std::pair<std::string, CCode*>>& scripts) {
    table_.assign(4 + 8 * scripts.size() + 4 * scripts.size(), 0);
    std::vector<uint8_t> names;
    const size_t namesAt = table_.size();
    auto put = [this](size_t at, uint32_t v) { std::memcpy(&table_[at], &v, 4); };
    put(0, uint32_t(scripts.size()));
    std::string all;
    for (size_t i = 0; i < scripts.size(); ++i) {
      const size_t record = 4 + 4 * scripts.size() + 8 * i;
      put(4 + 4 * i, uint32_t(record));
      put(record, uint32_t(namesAt + all.size()));
      all += scripts[i].first + '\0';
    }
    table_.insert(table_.end(), all.begin(), all.end());
    Script_Load(table_.data(), uint32_t(namesAt), table_.data());
    for (size_t i = 0; i < scripts.size(); ++i) Script_Data(int32_t(i))->code = scripts[i].second;
  }

  std::string LastError() const { return VM_LastError(); }

 private:
  std::vector<uint8_t> table_;
};

}  // namespace vm_testing
