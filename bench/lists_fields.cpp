// Renumbering the lists and updating the fields of a long document, and
// reading field codes.
#include <benchmark/benchmark.h>

#include <string>

#include "editing/FieldActions.h"
#include "editing/History.h"
#include "editing/Perform.h"
#include "model/AutoLists.h"
#include "model/FieldCode.h"
#include "model/FieldResults.h"
#include "model/FieldTypes.h"
#include "model/Fields.h"

namespace {
// `pars` paragraphs of a dozen words; every `listEvery`th starts a run of
// list items on three levels, every `fieldEvery`th holds two fields.
std::unique_ptr<TDoc> MakeDoc(int pars, int fieldEvery) {
  // A fresh document gets one list definition shared by every list paragraph, so every numbered
  // paragraph depends on the numbers before it.
  auto doc = std::make_unique<TDoc>(true);
  auto list = std::make_unique<TAutoList>();
  for (int k = 0; k < kListLevels; ++k) {
    // The length 6 is given explicitly because the text holds embedded \0 code units, where
    // building from the bare literal would stop at the first one.
    list->Levels[size_t(k)].LevelText = std::u16string(u"\0.\1.\2.", 6);
    list->Levels[size_t(k)].NumberType = k == 1 ? int32_t(lnLowerRoman) : int32_t(lnDecimal);
  }
  // The handle is read before the list is moved into the document's AutoLists.
  const uint32_t handle = list->Handle();
  doc->AutoLists.push_back(std::move(list));
  std::vector<std::unique_ptr<TPar>> pieces;
  for (int i = 0; i < pars; ++i) {
    auto p = doc->NewPar();
    for (int w = 0; w < 12; ++w) p->AppendText("word" + std::to_string((w + i) % 10) + " ");
    // A fieldEvery of 0 turns fields off and also keeps i % fieldEvery from dividing by zero.
    if (fieldEvery && i % fieldEvery == 0) {
      for (const char* code : {"TITLE \\* Upper", "DATE \\@ \"d MMMM yyyy\""}) {
        auto f = std::make_unique<TField>();
        f->Text = code;
        f->FieldType = uint8_t(FieldTypeOfInstruction(code));
        // Each field is a start tag, the text "old", and an end tag with the same handle, and the
        // document's Ranges takes ownership of the field object.
        p->AppendRangeTag(tkRangeStart, f->Handle());
        p->AppendText("old");
        p->AppendRangeTag(tkRangeEnd, f->Handle());
        doc->Ranges.push_back(std::move(f));
      }
    }
    p->Finish();
    // Six of every ten paragraphs are list items, on levels i % 3: paragraphs 0, 1, 2 give levels
    // 0, 1, 2, and paragraph 10 gives level 1.
    if (i % 10 < 6) {
      p->Format.AutoList = int32_t(handle);
      p->Format.ListLevel = i % 3;
    }
    pieces.push_back(std::move(p));
  }
  doc->RemovePars(0, 1);
  doc->InsertPars(0, std::move(pieces), stMain);
  doc->UpdateSectionRanges();
  doc->Properties.Title = "Annual report";
  return doc;
}
}  // namespace

static void BM_RenumberLists(benchmark::State& state) {
  auto doc = MakeDoc(int(state.range(0)), 0);
  // The first numbering is done outside the loop, so each round measures a renumber after one
  // change.
  RenumberDocument(*doc);
  for (auto _ : state) {
    // A level change at the top makes every number after it new.
    doc->Par(0)->Format.ListLevel ^= 1;
    // XOR with 1 flips level 0 to 1 and back each round.
    benchmark::DoNotOptimize(RenumberDocument(*doc).size());
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_RenumberLists)->Arg(1000)->Arg(20000);

static void BM_UpdateAllFields(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    // A fresh document every round, since updating changes the field results; with range 1,000 it
    // has 100 field paragraphs of two fields each, 200 fields.
    auto doc = MakeDoc(int(state.range(0)), 10);
    state.ResumeTiming();
    PerformOperation(*doc, acUpdateFields2);
    benchmark::DoNotOptimize(doc->Par(0)->Content.Size());
    state.PauseTiming();
    doc.reset();
    state.ResumeTiming();
  }
  // range / 5 is the field count, two per tenth paragraph.
  state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0) / 5);
}
BENCHMARK(BM_UpdateAllFields)->Arg(1000)->Arg(20000)->Unit(benchmark::kMillisecond);

static void BM_FieldCodes(benchmark::State& state) {
  const std::string codes[] = {
      "HYPERLINK \"http://example.org/a/b?c=d\" \\l \"Part_2\" \\o \"A \\\"quoted\\\" tip\"",
      "DATE \\@ \"dddd, d MMMM yyyy\" \\* MERGEFORMAT",
      "INCLUDETEXT \"C:\\\\My Documents\\\\Chapter 1.doc\" \\* CHARFORMAT",
      "TOC \\h \\o \"1-3\" \\r2 \\e \"Table Of Contents\"",
  };
  for (auto _ : state)
    for (const std::string& c : codes) {
      TFieldCode code(c);
      // Args takes the letters "lotm", which the shown switches (\l, \o, \t, \m) are written with.
      benchmark::DoNotOptimize(code.Args("lotm").size());
    }
  // Four codes are parsed per round.
  state.SetItemsProcessed(int64_t(state.iterations()) * 4);
}
BENCHMARK(BM_FieldCodes);
