// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/play/player.h"

#include "tests/fixture.h"
#include "tests/play/generator.h"

#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <memory>
#include <sstream>

using namespace vcl;

namespace play {

namespace {

// Plays a seeded list of events on a real window and on a model of it, and stops at the first
// event after which the two differ. Replay builds one Player, compares both sides before any
// event, then hands the events to Play one by one. Play drives the window with simulated input,
// then the model, and Compare turns each mismatch into a line of text. Both sides share one
// DrawLog, which the window fills and the model reads back, so the window has to go first. KindOf
// labels a failure by its first line.
class Player {
public:
    // The log is declared before the model and so is built before it; the model's callback can
    // draw from it right away.
    explicit Player(std::uint64_t seed) : draws(seed), model([this] { return draws.Take(); })
    {
        // The hooks go in before the form is built, so that what it draws or reports while
        // starting is recorded too. Draws made that early use the log's initial event number 0 and
        // mine share 0.2, because BeginEvent has not run yet.
        SetRandomSource([this] { return draws.Next(); });
        SetBeepHandler([this](unsigned type) { beeps.push_back(type); });
        // Each box is stored together with the state of the game at that moment, so boxes and
        // box_moments stay equally long and share their indexes.
        Application->SetMessageBoxHandler([this](const TMessageBoxRequest& request) {
            boxes.push_back(request);
            box_moments.push_back(Moment());
        });
        form = std::make_unique<TForm1>(nullptr);
        // Time passes only by the test's ticks.
        form->Timer1->SetInterval(1'000'000'000);
        form->Show();
        form->activateWindow();
        // The result is only kept here; Replay reports a window that was not exposed as a
        // difference.
        exposed = QTest::qWaitForWindowExposed(form.get());
        // The handle can be null until the native window exists, so it is taken after Show. QTest
        // sends the input to it.
        window = form->windowHandle();
        title = model::TitleFromPath(QCoreApplication::applicationFilePath().toStdString());
    }

    ~Player()
    {
        // The form goes first, while the hooks can still reach a live Player. They are emptied
        // afterwards because their lambdas hold this.
        form.reset();
        Application->SetMessageBoxHandler({});
        SetBeepHandler({});
        SetRandomSource({});
    }

    // The installed lambdas capture this, so with a copy they would go on serving the original
    // object.
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    // Runs one event on the window and on the model; what differs after it,
    // or an empty list.
    std::vector<std::string> Play(const Event& e)
    {
        draws.BeginEvent(e.id);
        // Asked before the event touches the model, since the answer depends on the state that the
        // event starts from. The same answer goes to PlayOnModel below, so both sides agree on
        // whether input comes during the sweep.
        const bool armed = Armed(model, e);

        // The window first: the model reads back the draws that it made.
        QTimer during;
        int rows_seen = 0;
        if (armed) {
            // A zero-time timer runs each time the sweep lets messages run.
            during.setInterval(0);
            QObject::connect(&during, &QTimer::timeout, [&] {
                if (!Application->InputHeld())
                    return;  // not inside the sweep
                // Counts the timeouts that come while input is held. With sweep_row 2 the first
                // two, counted 0 and 1, return here, and the third plays the input.
                if (rows_seen++ != e.sweep_row)
                    return;
                // Stopped before the input is played, because that input can let messages run and
                // the timer would fire again in the middle of it.
                during.stop();
                for (const Event& sub : e.during_sweep)
                    Real(sub);
            });
            during.start();
        }
        Real(e);
        // If the chosen row never came, the timer is still running and would fire in the
        // processEvents calls below.
        during.stop();
        // Lets the window handle events still in its queue before it is compared; the second round
        // takes those that the first one posted.
        for (int i = 0; i < 2; ++i)
            QCoreApplication::processEvents();

        PlayOnModel(model, e, armed);
        // Counts the armed events, whether or not the chosen row was reached.
        if (armed)
            ++sweeps_with_input;
        return Compare();
    }

    // Everything the window shows of the game against the model.
    std::vector<std::string> Compare() const;

    DrawLog draws;
    model::Window model;
    std::unique_ptr<TForm1> form;
    QWindow* window = nullptr;
    bool exposed = false;
    // The lists of boxes, moments and beeps grow over the whole replay and are not cleared between
    // events, so Compare sets them against the model's running totals.
    std::vector<TMessageBoxRequest> boxes;
    std::vector<model::BoxMoment> box_moments;
    std::vector<unsigned> beeps;
    std::string title;
    long sweeps_with_input = 0;

private:
    // The game as a message box finds it.
    model::BoxMoment Moment() const
    {
        // The count in numbers takes in the cells of the current board with a caption; cells of
        // the table beyond BoardRows and BoardCols are left out.
        model::BoxMoment moment{form->Timer1->Enabled(), form->PnTt->Enabled(), form->SafeLeft(), 0};
        for (int r = 0; r < form->BoardRows; ++r)
            for (int c = 0; c < form->BoardCols; ++c)
                moment.numbers += form->Cells[r][c]->Caption().isEmpty() ? 0 : 1;
        return moment;
    }

    // The timer is checked at every tick, so once a tick stops it, the remaining ticks of a Hold
    // or Ticks event do nothing.
    void Tick()
    {
        // The timer's tick, as it comes while the timer runs.
        if (form->Timer1->Enabled())
            form->Timer1Timer(form->Timer1);
    }

    void Key(const model::KeyPress& k)
    {
        Qt::KeyboardModifiers mods = Qt::NoModifier;
        if (k.shift)
            mods |= Qt::ShiftModifier;
        if (k.ctrl)
            mods |= Qt::ControlModifier;
        // Backtab and SelectAll send fixed modifiers and ignore those of the key press. Enter adds
        // the keypad modifier, which tells it from Return.
        switch (k.key) {
        case model::Key::Return: QTest::keyClick(window, Qt::Key_Return, mods); break;
        case model::Key::Enter: QTest::keyClick(window, Qt::Key_Enter, mods | Qt::KeypadModifier); break;
        case model::Key::Space: QTest::keyClick(window, Qt::Key_Space, mods); break;
        case model::Key::Tab: QTest::keyClick(window, Qt::Key_Tab, mods); break;
        case model::Key::Backtab: QTest::keyClick(window, Qt::Key_Backtab, Qt::ShiftModifier); break;
        case model::Key::Up: QTest::keyClick(window, Qt::Key_Up, mods); break;
        case model::Key::Down: QTest::keyClick(window, Qt::Key_Down, mods); break;
        case model::Key::Backspace: QTest::keyClick(window, Qt::Key_Backspace, mods); break;
        case model::Key::SelectAll: QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier); break;
        case model::Key::Char: QTest::keyClick(window, k.ch, mods); break;
        }
    }

    // Plays one event on the window alone. Play calls it for the event itself and, from the timer,
    // for the input during a sweep, so it can be entered again while the outer call is still
    // inside its own click.
    void Real(const Event& e)
    {
        const Qt::MouseButton b = QtButton(e.button);
        switch (e.kind) {
        case Kind::Click:
            // One mouseClick will do only if press and release share a place. Otherwise the two
            // are sent apart, with a move between them when the pointer has to travel.
            if (e.at_once && e.release == e.press) {
                QTest::mouseClick(window, b, Qt::NoModifier, e.press);
                break;
            }
            QTest::mousePress(window, b, Qt::NoModifier, e.press);
            if (e.release != e.press)
                QTest::mouseMove(window, e.release);
            QTest::mouseRelease(window, b, Qt::NoModifier, e.release);
            break;
        case Kind::DoubleClick:
            // Press, release and the second press as a double click, as the
            // window system sends them, then the last release.
            QTest::mouseDClick(window, b, Qt::NoModifier, e.press);
            QTest::mouseRelease(window, b, Qt::NoModifier, e.press);
            break;
        case Kind::Hold:
            QTest::mousePress(window, b, Qt::NoModifier, e.press);
            // The ticks pass while the button is down and the pointer is still at the press point;
            // the move comes after them.
            for (int i = 0; i < e.ticks; ++i)
                Tick();
            if (e.release != e.press)
                QTest::mouseMove(window, e.release);
            QTest::mouseRelease(window, b, Qt::NoModifier, e.release);
            break;
        case Kind::Key: Key(e.key); break;
        case Kind::TypeColumns:
            // The field is clicked with the left button whatever e.button says.
            QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, e.press);
            QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, e.press);
            Key({model::Key::SelectAll});
            // With the old text selected, the first character typed replaces it. When there is
            // nothing to type, Backspace has to clear it.
            if (e.text.empty())
                Key({model::Key::Backspace});
            for (const char ch : e.text)
                Key({model::Key::Char, false, false, ch});
            if (e.enter)
                Key({model::Key::Return});
            break;
        case Kind::Ticks:
            for (int i = 0; i < e.ticks; ++i)
                Tick();
            break;
        case Kind::LostRelease: LoseRelease(e, b); break;
        }
    }

    // A press whose release goes where the window never hears of it.
    void LoseRelease(const Event& e, Qt::MouseButton b)
    {
        QTest::mousePress(window, b, Qt::NoModifier, e.press);
        if (e.loss == Loss::Popup) {
            // A popup opens and takes the pointer; the button is let go over
            // it, away from its items, and it is closed.
            QMenu popup;
            popup.addAction(QStringLiteral("Menü"));
            popup.popup(form->mapToGlobal(e.press) + QPoint(30, 30));
            // The position counts from the popup's own corner, so (-20, -20) lies outside it.
            QTest::mouseRelease(&popup, b, Qt::NoModifier, QPoint(-20, -20));
            popup.close();
        } else {
            // The window goes away, the button is let go over another one,
            // and the window comes back.
            if (e.loss == Loss::Hidden)
                form->hide();
            else
                form->showMinimized();
            QWidget elsewhere;
            elsewhere.setGeometry(700, 500, 60, 40);
            elsewhere.show();
            // The release is addressed to this other widget, so the form has seen only the press
            // when it comes back.
            QTest::mouseRelease(&elsewhere, b, Qt::NoModifier, QPoint(10, 10));
            elsewhere.hide();
            if (e.loss == Loss::Hidden)
                form->Show();
            else
                form->showNormal();
        }
        // The window is the active one again, as after a popup closes on a
        // desktop; whether it became so is compared after the event.
        form->activateWindow();
        [[maybe_unused]] const bool active = QTest::qWaitForWindowActive(form.get());
    }

};

// Names a cell's picture by comparing its image with those of the three holders on the form. An
// empty glyph is settled first, and a picture that matches no holder gets a text of its own, so
// that it can be told apart in the difference line.
std::string PictureOf(const TForm1& form, const TSpeedButton& cell)
{
    const TBitmap& glyph = cell.Glyph();
    if (glyph.Empty())
        return model::PictureName(model::Picture::None);
    if (glyph.Image() == form.SbBomb->Glyph().Image())
        return model::PictureName(model::Picture::Mine);
    if (glyph.Image() == form.SbJel->Glyph().Image())
        return model::PictureName(model::Picture::Marker);
    if (glyph.Image() == form.SbNo->Glyph().Image())
        return model::PictureName(model::Picture::WrongMarker);
    return "a picture of no holder";
}

// Asks for the form's own focus widget, which Qt keeps even while the form is inactive. A lost
// activation therefore does not show up here as a wrong focus; Compare checks it separately.
const char* FocusOf(const TForm1& form)
{
    const QWidget* focus = form.focusWidget();
    if (focus == form.BtUj)
        return model::FocusName(model::Focus::NewGameButton);
    if (focus == form.EdVsz)
        return model::FocusName(model::Focus::ColumnEdit);
    if (focus == form.EdFugg)
        return model::FocusName(model::Focus::RowEdit);
    if (focus == form.CbLapos)
        return model::FocusName(model::Focus::FlatBox);
    return focus == nullptr ? "nothing" : "another widget";
}

// A line "what: window ..., model ..." when the two differ.
template <typename A, typename B>
void Expect(std::vector<std::string>& out, const char* what, const A& window, const B& model)
{
    if (window == model)
        return;
    // A SafeLeft of 5 against 4 gives "SafeLeft: window 5, model 4". KindOf cuts at the first
    // colon, so the name in what must not contain one.
    std::ostringstream line;
    line << what << ": window " << window << ", model " << model;
    out.push_back(line.str());
}

// The order of the checks matters, because KindOf takes the kind from the first line. Trouble with
// the model or the draws comes first, ahead of the differences that it would cause further down.
std::vector<std::string> Player::Compare() const
{
    std::vector<std::string> out;
    const model::Minefield& g = model.game;
    const TForm1& f = *form;

    if (model.lost)
        out.push_back("model lost: the input went where the model cannot follow it (a defect of the test)");
    if (draws.starved)
        out.push_back("draws: the model needed more draws than the game made");
    // Take leaves used alone when it runs out, so a starved model can still show equal counts here
    // and needs the check above. This one finds draws that the window made and the model did not
    // take.
    Expect(out, "draws made", draws.made.size(), draws.used);
    if (const std::string problems = BoardProblems(f); !problems.empty())
        out.push_back("board invariants: " + problems);

    Expect(out, "timer running", f.Timer1->Enabled(), g.timer_running);
    Expect(out, "gauge progress", f.Gauge1->Progress(), g.gauge_progress);
    Expect(out, "gauge maximum", f.Gauge1->MaxValue(), g.gauge_max);
    Expect(out, "gauge visible", f.Gauge1->Visible(), g.gauge_visible);
    Expect(out, "board takes input", f.PnTt->Enabled(), g.board_enabled);
    Expect(out, "SafeLeft", f.SafeLeft(), g.safe_left);
    Expect(out, "board columns", f.BoardCols, g.cols);
    Expect(out, "board rows", f.BoardRows, g.rows);
    const model::Rect board = model.BoardPanel();
    Expect(out, "board panel width", f.PnTt->Width(), board.w);
    Expect(out, "board panel height", f.PnTt->Height(), board.h);
    Expect(out, "board panel visible", f.PnTt->Visible(), true);
    Expect(out, "client width", f.ClientWidth(), model.ClientWidth());
    Expect(out, "client height", f.ClientHeight(), model.ClientHeight());
    Expect(out, "window top", f.Top(), g.window_top);
    // The left edge is held to a constant, while the top follows the model.
    Expect(out, "window left", f.Left(), 185);

    Expect(out, "message boxes", boxes.size(), static_cast<std::size_t>(g.boxes));
    for (const TMessageBoxRequest& box : boxes) {
        // The bytes C3 A1 are the letter á in UTF-8, the encoding that toStdString returns.
        Expect(out, "message box text", box.text.toStdString(), std::string("Gratul\xC3\xA1lok!"));
        Expect(out, "message box caption", box.caption.toStdString(), title);
        Expect(out, "message box with the error icon", box.icon_error, false);
    }
    // Stops at the shorter list, so that a missing or extra box cannot lead to an index past the
    // end.
    for (std::size_t i = 0; i < std::min(box_moments.size(), g.box_moments.size()); ++i) {
        const model::BoxMoment& w = box_moments[i];
        const model::BoxMoment& m = g.box_moments[i];
        if (!(w == m)) {
            std::ostringstream line;
            line << "while the win message is open: window timer " << w.timer_running << ", board " << w.board_enabled
                 << ", SafeLeft " << w.safe_left << ", " << w.numbers << " numbers; model timer " << m.timer_running
                 << ", board " << m.board_enabled << ", SafeLeft " << m.safe_left << ", " << m.numbers << " numbers";
            out.push_back(line.str());
        }
    }
    Expect(out, "beeps", beeps.size(), static_cast<std::size_t>(g.beeps));
    for (const unsigned type : beeps)
        Expect(out, "beep type", type, 0u);

    // Between events no button is down: nothing looks pushed in, no arrow
    // repeats its step.
    Expect(out, "New game button pushed in", f.BtUj->isDown(), false);
    Expect(out, "check box pushed in", f.CbLapos->isDown(), false);
    Expect(out, "column arrow pushed in", f.UdVsz->PushedArrow(), 0);
    Expect(out, "row arrow pushed in", f.UdFugg->PushedArrow(), 0);
    Expect(out, "column arrows repeating", f.UdVsz->Repeating(), false);
    Expect(out, "row arrows repeating", f.UdFugg->Repeating(), false);
    Expect(out, "window shown", f.isVisible() && !f.isMinimized(), true);
    Expect(out, "window active", f.isActiveWindow(), true);

    Expect(out, "column edit text", f.EdVsz->Text().toStdString(), model.columns.text);
    Expect(out, "row edit text", f.EdFugg->Text().toStdString(), model.rows.text);
    Expect(out, "check box", f.CbLapos->Checked(), model.flat);
    // Wrapped in strings so that the texts are compared; two plain char pointers would be compared
    // by address.
    Expect(out, "focus", std::string(FocusOf(f)), std::string(model::FocusName(model.focus)));

    // Every cell of the table, on the board or not.
    const auto& table = f.Cells;
    // The first row stands for the width of the table, and an empty table counts as 0 columns
    // instead of being indexed.
    const std::size_t table_cols = table.empty() ? 0 : table[0].size();
    const std::size_t model_cols = g.table.empty() ? 0 : g.table[0].size();
    Expect(out, "table rows", table.size(), g.table.size());
    Expect(out, "table columns", table_cols, model_cols);
    int cell_lines = 0;
    // Both loops end at the smaller size, so tables of different shape are still compared where
    // they overlap.
    for (std::size_t r = 0; r < std::min(table.size(), g.table.size()); ++r) {
        for (std::size_t c = 0; c < std::min(table[r].size(), g.table[r].size()); ++c) {
            const TSpeedButton* cell = table[r][c];
            const std::optional<model::Cell>& expected = g.table[r][c];
            std::vector<std::string> lines;
            // A null pointer on the window's side matches an empty optional on the model's. If
            // only one side has the cell, that is the single line for it, as there is nothing else
            // to compare; if neither has it, no line is added.
            if ((cell != nullptr) != expected.has_value()) {
                lines.push_back(std::string("exists: window ") + (cell ? "yes" : "no") + ", model " +
                                (expected ? "yes" : "no"));
            } else if (cell != nullptr) {
                const model::Cell& m = *expected;
                Expect(lines, "tag", cell->Tag(), m.tag);
                Expect(lines, "down", cell->Down(), m.down);
                // A number of 0 means an empty caption, not the text "0"; a 3 must show as "3".
                Expect(lines, "caption", cell->Caption().toStdString(), m.number ? std::to_string(m.number) : std::string());
                // Written out by hand because Expect would print the colours in decimal.
                if (cell->Font().Color() != m.colour) {
                    std::ostringstream line;
                    line << "caption colour: window 0x" << std::hex << cell->Font().Color() << ", model 0x" << m.colour;
                    lines.push_back(line.str());
                }
                Expect(lines, "picture", PictureOf(f, *cell), std::string(model::PictureName(m.picture)));
                Expect(lines, "images", cell->NumGlyphs(), m.images);
                Expect(lines, "flat", cell->Flat(), m.flat);
                Expect(lines, "visible", cell->Visible(), m.visible);
                Expect(lines, "pushed in", cell->Held(), false);
                // Cells never move.
                if (cell->Left() != static_cast<int>(c) * 22 + 2 || cell->Top() != static_cast<int>(r) * 22 + 2)
                    lines.push_back("position: window (" + std::to_string(cell->Left()) + ", " +
                                    std::to_string(cell->Top()) + "), not at its place");
            }
            for (const std::string& line : lines) {
                // All differences are counted but only the first 12 are listed. With 15 of them,
                // 12 lines are followed by "... and 3 more cell differences".
                if (++cell_lines <= 12)
                    out.push_back("cell (" + std::to_string(r) + ", " + std::to_string(c) + ") " + line);
            }
        }
    }
    if (cell_lines > 12)
        out.push_back("... and " + std::to_string(cell_lines - 12) + " more cell differences");
    return out;
}

}  // namespace

// The kind of difference, without places or values: a shorter list of
// events must show the same kind.
std::string KindOf(const std::vector<std::string>& differences)
{
    if (differences.empty())
        return {};
    std::string first = differences.front();
    // Drops the place, so "cell (3, 4) tag: window 5, model 4" becomes "cell tag: window 5, model
    // 4" and the cut below leaves "cell tag".
    if (first.rfind("cell (", 0) == 0)
        first = "cell" + first.substr(first.find(')') + 1);
    // Without a colon, find returns npos and the whole line is the kind, as with the window that
    // was not exposed.
    return first.substr(0, first.find(':'));
}

// Plays the events on a fresh window, up to the first difference.
Outcome Replay(std::uint64_t seed, const std::vector<Event>& events, std::ostream* trace, Stats* stats)
{
    Player player(seed);
    Outcome outcome;
    // Compared once before any event. If the fresh window already differs, the loop is skipped and
    // at stays -1.
    outcome.differences = player.Compare();
    if (!player.exposed)
        outcome.differences.push_back("the window was not exposed");
    outcome.failed = !outcome.differences.empty();
    for (std::size_t i = 0; i < events.size() && !outcome.failed; ++i) {
        // Written and flushed before the event is played, so the last line of the trace names the
        // event even if it never returns. Describe sees the model as it is before the event.
        if (trace != nullptr)
            *trace << "  #" << events[i].id << " " << Describe(events[i], player.model) << std::endl;
        outcome.differences = player.Play(events[i]);
        if (stats != nullptr) {
            // The event that brings out the difference is counted too.
            ++stats->events;
            stats->lost_releases += events[i].kind == Kind::LostRelease;
        }
        if (!outcome.differences.empty()) {
            outcome.failed = true;
            // This is the position in the list, not the event's id; the two part ways once events
            // have been left out.
            outcome.at = static_cast<int>(i);
        }
    }
    // Added up for failed replays as well, and on top of what the caller's Stats already holds.
    // The games and their endings are taken from the model's counters.
    if (stats != nullptr) {
        ++stats->sequences;
        stats->games += player.model.game.games;
        stats->wins += player.model.game.wins;
        stats->mine_hits += player.model.game.mine_hits;
        stats->run_outs += player.model.game.run_outs;
        stats->sweeps_with_input += player.sweeps_with_input;
    }
    return outcome;
}

}  // namespace play
