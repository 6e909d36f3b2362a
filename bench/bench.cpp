// SPDX-License-Identifier: GPL-3.0-or-later
// Speed of New game, the flood fill, the mine sweep, the gauge and the
// board's arrow keys, on the largest board, measured on the real window on
// Qt's offscreen platform.

#include "game/board.h"
#include "game/form1.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>

using namespace vcl;

namespace {

constexpr int kCols = 35;
constexpr int kRows = 25;

std::unique_ptr<TForm1> ShownForm()
{
    auto form = std::make_unique<TForm1>(nullptr);
    form->UdVsz->SetPosition(kCols);
    form->UdFugg->SetPosition(kRows);
    form->Show();
    QCoreApplication::processEvents();
    return form;
}

// Every draw gives the same kind of cell.
void AllCells(double draw)
{
    SetRandomSource([draw] { return draw; });
}

void BM_NewGameFirstBuild(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto form = ShownForm();
        state.ResumeTiming();
        form->BtUjClick(form->BtUj);  // creates all 35 × 25 cells
        state.PauseTiming();
        form.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_NewGameFirstBuild)->Unit(benchmark::kMillisecond);

// The first New game on the largest board as the player sees it: the cells
// are made, the window grows to the board and all of it is painted (a new,
// larger store of pixels, the index of the cells made when first asked).
void BM_NewGameFirstShown(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto form = ShownForm();
        state.ResumeTiming();
        form->BtUjClick(form->BtUj);
        QCoreApplication::processEvents();  // the grown window is painted
        state.PauseTiming();
        form.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_NewGameFirstShown)->Unit(benchmark::kMillisecond);

void BM_NewGameRebuild(benchmark::State& state)
{
    auto form = ShownForm();
    form->BtUjClick(form->BtUj);
    for (auto _ : state) {
        form->BtUjClick(form->BtUj);  // every cell reused
        state.PauseTiming();
        QCoreApplication::processEvents();  // the board is drawn after New game
        state.ResumeTiming();
    }
}
BENCHMARK(BM_NewGameRebuild)->Unit(benchmark::kMillisecond);

// Opening a board without mines from a corner, then drawing the board.
void BM_FloodFillAndRepaint(benchmark::State& state)
{
    auto form = ShownForm();
    Application->SetMessageBoxHandler([](const TMessageBoxRequest&) {});
    QImage image(form->PnTt->size(), QImage::Format_RGB32);
    for (auto _ : state) {
        state.PauseTiming();
        AllCells(0.0);
        form->BtUjClick(form->BtUj);
        QCoreApplication::processEvents();
        state.ResumeTiming();
        form->SbZurkClick(form->Cells[0][0]);
        form->PnTt->render(&image);
    }
    SetRandomSource({});
    Application->SetMessageBoxHandler({});
}
BENCHMARK(BM_FloodFillAndRepaint)->Unit(benchmark::kMillisecond);

// The sweep of a board of mines, letting messages run after each row.
void BM_MineSweep(benchmark::State& state)
{
    auto form = ShownForm();
    SetBeepHandler([](unsigned) {});
    for (auto _ : state) {
        state.PauseTiming();
        AllCells(0.9);
        form->BtUjClick(form->BtUj);
        TSpeedButton* clicked = form->Cells[12][17];
        clicked->SetDown(true);
        QCoreApplication::processEvents();
        state.ResumeTiming();
        form->SbZurkClick(clicked);
    }
    SetRandomSource({});
    SetBeepHandler({});
}
BENCHMARK(BM_MineSweep)->Unit(benchmark::kMillisecond);

// The beep as New game and the mine hit ring it, here the desktop's bell
// sound (the offscreen platform has no bell of its own): what the handler
// waits for, with or without a sound server to play it. Each beep comes
// once the last one is played, as a player's do.
void BM_MessageBeep(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    MessageBeep(0);  // the first one starts the thread that plays it
    for (auto _ : state) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        const auto start = Clock::now();
        MessageBeep(0);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
}
BENCHMARK(BM_MessageBeep)->UseManualTime()->Iterations(50)->Unit(benchmark::kMicrosecond);

void BM_GaugeDraw(benchmark::State& state)
{
    TGauge gauge(nullptr);
    gauge.resize(86, 57);
    gauge.SetKind(TGaugeKind::gkPie);
    gauge.SetBackColor(clWindow);
    gauge.SetForeColor(clBtnText);
    gauge.SetMaxValue(600);
    gauge.SetProgress(400);
    QImage image(86, 57, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter painter(&image);
        gauge.Draw(painter);
    }
}
BENCHMARK(BM_GaugeDraw)->Unit(benchmark::kMicrosecond);

// A screen-reader player walking the largest board, an arrow key a cell,
// along the top row and back, as the board takes keys while assistive
// technology is active.
void BM_BoardArrowKeys(benchmark::State& state)
{
    auto form = ShownForm();
    form->BtUjClick(form->BtUj);
    form->PnTt->SetKeyboard(true);
    form->PnTt->setFocus();
    QCoreApplication::processEvents();
    QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
    QKeyEvent left(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
    for (auto _ : state) {
        for (QKeyEvent* key : {&right, &left})
            for (int i = 1; i < kCols; ++i)
                QCoreApplication::sendEvent(form->PnTt, key);
        state.PauseTiming();
        QCoreApplication::processEvents();  // the focus mark is drawn
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BoardArrowKeys)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The offscreen platform warns at every fitting of the window that it
    // cannot pass size hints on; nothing else here warns.
    if (qEnvironmentVariableIsEmpty("QT_LOGGING_RULES"))
        qputenv("QT_LOGGING_RULES", "default.warning=false");
    Application->Initialize(argc, argv);
    std::printf(
        "What this measures: the game's own work, in this process, on Qt's offscreen platform: building\n"
        "and rebuilding the 35 x 25 board, the flood fill and the painting of the board into memory, the\n"
        "mine sweep with its rows of message handling, and drawing the gauge.\n"
        "What it does not: a window system. No X server resizes the window, receives its pixels or shows\n"
        "them, and no input travels through a display; so it says nothing of the time from a key or a\n"
        "click to pixels on a screen. scripts/latency-bench.sh measures that on the\n"
        "real binary on Xvfb, scripts/sweep-bench.sh the sweep's processor time and the memory there, and\n"
        "scripts/startup-bench.sh and scripts/startup-callgrind.sh the start-up (all run by make bench).\n\n");
    std::fflush(stdout);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
