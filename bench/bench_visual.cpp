// links: orvex_editors Qt6::Widgets
// The visual editor on the web engine. visual_load_1mb_ms: a 1 MB page into a new document of the
// visual view until the view is ready with it (the engine's own threads included, so wall-clock
// time). visual_roundtrip_identity: the share of the pages of corpus/visual (pages written the
// ways site editors and their tools write them) that come back unchanged through SetBodyHTML and
// GetBodyHTML without an edit. visual_roundtrip_edited_identity: the share that come back as
// they went in but for one word the user replaced, which shows how much the engine rewrites a
// page once it is edited (..._line_breaks_aside: counting CR LF written as LF as unchanged, since
// the content tab writes CR LF again); visual_engine_identity: the share the engine itself writes
// back unchanged (what the body would be without the frame keeping the unedited text).
#include "BenchPrompts.h"
#include "BenchSupport.h"
#include "editors/THTMLEdit.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>

namespace {

// A message would mean the engine failed, which spoils the figures; they are counted.
orvex::bench::BenchPrompts prompts;
std::unique_ptr<orvex::THTMLEdit> frame;

orvex::THTMLEdit& Frame()
{
  if (!frame) {
    frame = std::make_unique<orvex::THTMLEdit>(prompts);
    frame->resize(1000, 700);
    frame->show();
    frame->ClearDocument();
    frame->SetBaseURL(QStringLiteral("http://127.0.0.1:9/sivusto/"));
  }
  return *frame;
}

QString Page1Mb()
{
  const QString unit = QStringLiteral(
      "<p class=\"teksti\">Kohdan <b>sisältö</b> ja <a href=\"sivu.html\" target=\"_blank\">"
      "linkki</a> sekä kuva <img src=\"kuva.gif\" alt=\"\"> rivin lopussa.</p>\r\n"
      "<table border=\"0\"><tr><td>solu</td><td>toinen solu &amp; muuta</td></tr></table>\r\n");
  QString text;
  while (text.size() + unit.size() <= (1 << 20))
    text += unit;
  return text;
}

void BM_VisualLoad1Mb(benchmark::State& state)
{
  orvex::THTMLEdit& edit = Frame();
  const QString page = Page1Mb();
  for (auto _ : state) {
    if (!edit.ResetDocument() || !edit.SetBodyHTML(page)) state.SkipWithError("the engine failed");
    // The view answers again once the engine has taken in (and laid out) the page.
    edit.SelectionType();
  }
}
BENCHMARK(BM_VisualLoad1Mb)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3)
    ->Repetitions(3);

struct Shares
{
  double Unedited = 0;
  double Edited = 0;
  double EditedLineBreaksAside = 0;
  double Engine = 0;
  int Pages = 0;
};

// Every page of the corpus through the frame: unedited, as the engine writes it, and with the
// word "muokattava" (once in every page) replaced by the user.
Shares RoundTrips()
{
  const QDir corpus(QStringLiteral(ORVEX_BENCH_DIR "/corpus/visual"));
  const QString word = QStringLiteral("muokattava");
  const QString replacement = QStringLiteral("MUOKATTU");
  orvex::THTMLEdit& edit = Frame();
  Shares shares;
  int unedited = 0;
  int edited = 0;
  int editedLineBreaksAside = 0;
  int engine = 0;
  for (const QString& name :
       corpus.entryList({QStringLiteral("*.html")}, QDir::Files, QDir::Name)) {
    QFile file(corpus.filePath(name));
    if (!file.open(QIODevice::ReadOnly)) continue;
    const QString page = QString::fromUtf8(file.readAll());
    ++shares.Pages;
    edit.ResetDocument();
    edit.SetBodyHTML(page);
    const bool same = edit.GetBodyHTML() == page;
    const bool engineSame = edit.DocumentBodyHTML() == page;
    QString expected = page;
    expected.replace(expected.indexOf(word), word.size(), replacement);
    const bool found = edit.FindText(word, true, true);
    if (found) edit.InsertHTML(replacement);
    const QString after = found ? edit.GetBodyHTML().value_or(QString()) : QString();
    const bool editedSame = found && after == expected;
    // The content tab writes the engine's line breaks as CR LF again.
    const bool editedAlmost =
        found && after == QString(expected).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    unedited += same;
    engine += engineSame;
    edited += editedSame;
    editedLineBreaksAside += editedSame || editedAlmost;
    std::fprintf(stderr, "%-34s unedited: %-9s engine: %-9s one word edited: %s\n",
                 name.toLocal8Bit().constData(), same ? "same" : "changed",
                 engineSame ? "same" : "rewritten", editedSame ? "same" : "rewritten");
  }
  if (shares.Pages > 0) {
    shares.Unedited = double(unedited) / shares.Pages;
    shares.Edited = double(edited) / shares.Pages;
    shares.EditedLineBreaksAside = double(editedLineBreaksAside) / shares.Pages;
    shares.Engine = double(engine) / shares.Pages;
  }
  return shares;
}

} // namespace

int main(int argc, char** argv)
{
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // The web engine shares the GUI's OpenGL contexts and refuses its sandbox for the superuser.
  qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);
  const orvex::bench::FastestRuns runs =
      orvex::bench::RunBenchmarks(argc, argv, orvex::bench::Clock::Real);
  const Shares shares = RoundTrips();
  frame.reset();
  orvex::bench::PrintFigure("visual_load_1mb_ms", runs.Seconds("BM_VisualLoad1Mb") * 1000, 1);
  orvex::bench::PrintFigure("visual_roundtrip_identity", shares.Unedited, 3);
  orvex::bench::PrintFigure("visual_roundtrip_edited_identity", shares.Edited, 3);
  orvex::bench::PrintFigure("visual_roundtrip_edited_identity_line_breaks_aside",
                            shares.EditedLineBreaksAside, 3);
  orvex::bench::PrintFigure("visual_engine_identity", shares.Engine, 3);
  if (prompts.messages > 0)
    std::fprintf(stderr, "the engine failed %d times, last: %s\n", prompts.messages,
                 prompts.lastMessage.toLocal8Bit().constData());
  std::fflush(stdout);
  return 0;
}
