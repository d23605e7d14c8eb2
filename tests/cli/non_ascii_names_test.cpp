// Models whose names are in Cyrillic, Chinese and Persian, exported, imported into a fresh
// application and saved: every name that is not ASCII comes back unchanged.
#include "../support/rose_corpus.hpp"

#include <platform/rose/fixture.hpp>
#include <platform/rose/petal_file.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <set>
#include <string>
#include <vector>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
namespace rose = platform::rose;

namespace {

using xmi_test::RoseCorpus;

int RunHost(const std::string& arguments, std::string& output) {
  const std::string command = XMI_ROSE_BINARY " " + arguments + " 2>&1";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return -1;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
  const int status = ::pclose(pipe);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The import trims blanks and line feeds around every name it reads from the XMI.
std::string Trimmed(const std::string& name) {
  const std::size_t first = name.find_first_not_of(" \n");
  return first == std::string::npos ? std::string() : name.substr(first, name.find_last_not_of(" \n") + 1 - first);
}

// The names of the model's items (not its views) that are not ASCII, trimmed.
std::set<std::string> NonAsciiNames(const rose::Arena& arena) {
  std::set<std::string> names;
  std::vector<const rose::Node*> pending = {arena.model()};
  while (!pending.empty()) {
    const rose::Node* node = pending.back();
    pending.pop_back();
    for (const rose::Node* child : node->children()) pending.push_back(child);
    const std::string& name = node->name();
    if (std::any_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }))
      names.insert(Trimmed(name));
  }
  return names;
}

// A small bank in Russian: packages, classes, features, named relations (a class dependency, a
// generalization, a package dependency) and a use case.
void SaveCyrillicModel(const std::string& path) {
  rose::Fixture f{"t/Bank.mdl"};
  auto bank = f.logicalView().category("\xD0\x91\xD0\xB0\xD0\xBD\xD0\xBA");  // Банк
  auto account = bank.cls("\xD0\xA1\xD1\x87\xD1\x91\xD1\x82").doc("\xD0\xB4\xD0\xBE\xD0\xBA");  // Счёт
  auto journal = bank.cls("\xD0\x96\xD1\x83\xD1\x80\xD0\xBD\xD0\xB0\xD0\xBB");  // Журнал
  account.attribute("\xD0\xB1\xD0\xB0\xD0\xBB\xD0\xB0\xD0\xBD\xD1\x81", "Integer");  // баланс
  account.op("\xD0\xBE\xD1\x82\xD0\xBA\xD1\x80\xD1\x8B\xD1\x82\xD1\x8C", "void");  // открыть
  account.dependsOn(journal).name("\xD0\xBF\xD0\xB8\xD1\x88\xD0\xB5\xD1\x82");  // пишет
  auto base = bank.cls("\xD0\x91\xD0\xB0\xD0\xB7\xD0\xB0");                             // База
  account.inherits(base).name("\xD0\xB5\xD1\x81\xD1\x82\xD1\x8C");                      // есть
  auto ledger = f.logicalView().category("\xD0\x9A\xD0\xBD\xD0\xB8\xD0\xB3\xD0\xB0");  // Книга
  bank.dependsOn(ledger).name("\xD0\xB2\xD0\xB5\xD0\xB4\xD1\x91\xD1\x82");            // ведёт
  f.useCaseView().useCase("\xD0\x9F\xD0\xBB\xD0\xB0\xD1\x82\xD1\x91\xD0\xB6");  // Платёж
  rose::SavePetal(f.arena(), path);
}

// The Cyrillic model is made here; the Persian and Chinese ones are real models of the corpus.
TEST(NonAsciiNames, ComeBackUnchangedThroughExportImportAndSave) {
  const fs::path dir = fs::temp_directory_path() / ("xmi_non_ascii_" + std::to_string(::getpid()));
  fs::create_directories(dir / "import");
  SaveCyrillicModel((dir / "cyrillic.mdl").string());
  std::vector<std::string> names = {"cyrillic"};
  if (const std::string absent = xmi_test::Absent(xmi_test::RoseCorpusFolder()); absent.empty()) {
    fs::copy_file(RoseCorpus() / "p45-alireza-arabic-sequence-collab.mdl", dir / "persian.mdl");
    fs::copy_file(RoseCorpus() / "p50-umldemo-gbk-rup-deployment.mdl", dir / "chinese.mdl");
    names.insert(names.end(), {"persian", "chinese"});
  } else {
    std::cout << "the Persian and Chinese models: " << absent << "\n";
  }
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const std::string model = (dir / (name + ".mdl")).string();
    const std::string xmi = (dir / "import" / (name + ".xml")).string();
    const std::string imported = (dir / "import" / (name + ".mdl")).string();
    std::string output;
    const rose::PetalLoaded before = rose::LoadPetal(model);
    const int exported = RunHost("export " + model + " " + xmi + " --silence-repeats", output);
    ASSERT_EQ(exported, xmi_test::ExportStatusOf(before.warnings)) << output;
    ASSERT_EQ(RunHost("import " + xmi + " " + imported + " --force --silence-repeats", output), 0) << output;
    const rose::PetalLoaded after = rose::LoadPetal(imported);
    ASSERT_TRUE(before.arena && after.arena);
    const std::set<std::string> original = NonAsciiNames(*before.arena);
    const std::set<std::string> back = NonAsciiNames(*after.arena);
    EXPECT_GT(original.size(), 5u);
    std::vector<std::string> lost;
    std::set_difference(original.begin(), original.end(), back.begin(), back.end(), std::back_inserter(lost));
    EXPECT_EQ(lost, std::vector<std::string>{});
    EXPECT_EQ(back.size(), original.size());
  }
  if (!testing::Test::HasFailure()) fs::remove_all(dir);
}

}  // namespace
