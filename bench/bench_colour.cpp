// links: orvex_editors Qt6::Widgets
// Tag colouring of the source view over a 1 MB markup text: the full pass (from all black to
// coloured), typing an ordinary character and typing a "<" (which runs the full pass) in the
// middle of the text, each with the repaint of the editor.
#include "editors/SourceEditorPanel.h"

#include <QAction>
#include <QApplication>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <memory>

namespace {

using Clock = std::chrono::steady_clock;

QString Markup1Mb()
{
  // The repeated block mixes tags with attributes, an entity and a plain line, so the colouring
  // pass meets both markup and text.
  const QString unit = QStringLiteral(
      "<p class=\"teksti\">Kohdan <b>sisältö</b> ja <a href=\"sivu.html\" target=\"_blank\">"
      "linkki</a> sekä kuva <img src=\"kuva.gif\" alt=\"\"> rivin lopussa.</p>\n"
      "<table border=\"0\"><tr><td>solu</td><td>toinen solu &amp; muuta</td></tr></table>\n"
      "Tavallista tekstiä ilman tunnisteita, jotta rivit eivät ole pelkkiä tunnisteita.\n");
  QString text;
  text.reserve(1 << 20);
  // Whole blocks are added only while the total stays at or below 1 << 20 (1,048,576) characters,
  // so the text never passes 1 MiB and ends on a block boundary.
  while (text.size() + unit.size() <= (1 << 20))
    text += unit;
  return text;
}

struct Fixture
{
  Fixture()
  {
    panel.resize(800, 600);
    panel.show();
    panel.SetLoading(true);
    panel.SetText(Markup1Mb());
    panel.SetLoading(false);
    panel.SyntaxHigLigth();
    // Runs the events queued by show and loading, so the first timed iteration does not also pay
    // for them.
    QApplication::processEvents();
  }
  QPlainTextEdit* Edit() { return panel.Editor(); }
  void Repaint() { Edit()->viewport()->repaint(); }
  orvex::SourceEditorPanel panel;
};

// Made on first use and freed before the application object goes.
std::unique_ptr<Fixture> shared;

Fixture& Shared()
{
  if (!shared) shared = std::make_unique<Fixture>();
  return *shared;
}

double passMs = 0;
double typeCharMs = 0;
double typeTagMs = 0;

double Ms(Clock::duration d)
{
  return std::chrono::duration<double, std::milli>(d).count();
}

// The action toggles: the first trigger in an iteration undoes the colouring untimed, the second
// redoes it timed, so every iteration measures a full pass from all black.
void BM_ColourPass1Mb(benchmark::State& state)
{
  Fixture& f = Shared();
  QAction* syntax = f.panel.findChild<QAction*>("Syntax");
  Clock::duration total{};
  for (auto _ : state) {
    state.PauseTiming();
    syntax->trigger(); // up: all black
    f.Repaint();
    state.ResumeTiming();
    const auto start = Clock::now();
    syntax->trigger(); // down: the full pass
    f.Repaint();
    // Kept by its own steady clock so the figure printed after the report covers only the timed
    // half, with the repaint.
    total += Clock::now() - start;
  }
  // Milliseconds per iteration: for example, 250 ms over 10 iterations gives 25.000.
  passMs = Ms(total) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ColourPass1Mb)->Unit(benchmark::kMillisecond);

void TypeInTheMiddle(benchmark::State& state, const QString& typed, double& result)
{
  Fixture& f = Shared();
  QTextCursor cursor = f.Edit()->textCursor();
  // Places the cursor at half the document's character count.
  cursor.setPosition(f.Edit()->document()->characterCount() / 2);
  f.Edit()->setTextCursor(cursor);
  Clock::duration total{};
  for (auto _ : state) {
    const auto start = Clock::now();
    QTextCursor at = f.Edit()->textCursor();
    at.insertText(typed);
    // insertText moves the copied cursor past what it typed; putting it back on the editor makes
    // the next iteration type right after, so the text grows by one character per iteration at the
    // same spot.
    f.Edit()->setTextCursor(at);
    f.Repaint();
    total += Clock::now() - start;
  }
  result = Ms(total) / static_cast<double>(state.iterations());
}

void BM_TypeChar1Mb(benchmark::State& state)
{
  TypeInTheMiddle(state, QStringLiteral("x"), typeCharMs);
}
BENCHMARK(BM_TypeChar1Mb)->Unit(benchmark::kMillisecond);

void BM_TypeTagChar1Mb(benchmark::State& state)
{
  TypeInTheMiddle(state, QStringLiteral("<"), typeTagMs);
}
BENCHMARK(BM_TypeTagChar1Mb)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
  // Set before the QApplication is made, so widgets show and repaint with no display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  // Plain runner with the default reporter: the three globals are means over each benchmark's
  // iterations, and one that did not run prints 0.000.
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  shared.reset();
  std::printf("colour_pass_1mb_ms: %.3f\n", passMs);
  std::printf("type_char_1mb_ms: %.3f\n", typeCharMs);
  std::printf("type_tag_char_1mb_ms: %.3f\n", typeTagMs);
  std::fflush(stdout);
  return 0;
}
