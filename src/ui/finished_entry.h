#pragma once
// A box whose value is a number (or a pick from a list with a rule behind it)
// changes the project when the user has finished with it: Enter, leaving the
// box, picking an entry (the arrow keys and the wheel pick too), a step of a
// slider's arrows or the release of its handle. While it is typed in, the
// record keeps the last finished value, so a value the box refuses finds
// that value to show again, and every other view shows what is kept.
//
// A box whose list is its field's values commits only an entry of it
// (box_kind.h): anything else is refused by name before `finish` runs, and
// the box shows again what it showed before the user began.
//
// A command takes the box being typed in first (FinishTyping): tool bar
// buttons take no focus, so without it a send right after typing would read
// the value from before.

#include <QAbstractSlider>
#include <QComboBox>
#include <QLineEdit>
#include <QObject>
#include <QString>
#include <functional>

namespace ui {

class FinishedEntry : public QObject {
    Q_OBJECT

  public:
    // Runs `finish` each time the user finished a change of the control. The
    // entry belongs to the control. A box takes its typed text as typed: no
    // completion to a list entry, no entry added by Enter.
    static FinishedEntry& Attach(QComboBox& box, std::function<void()> finish);
    static FinishedEntry& Attach(QLineEdit& edit, std::function<void()> finish);
    static FinishedEntry& Attach(QAbstractSlider& slider, std::function<void()> finish);
    // The entry of `widget`, or of the box whose line `widget` is; null when
    // it has none.
    static FinishedEntry* Of(QWidget* widget);

    // Whether the user changed the control since its last finish.
    bool Pending() const { return pending_; }
    // What the control showed before the user began to change it: the value
    // a refusal shows again.
    const QString& Kept() const { return kept_; }
    // Finishes what the user typed, when anything is unfinished.
    void Finish();

  signals:
    // The user finished a change of the control.
    void Finished();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    FinishedEntry(QWidget& control, std::function<void()> finish);
    void Typed() { pending_ = true; }
    // The text the box showed before the user began to change it.
    QString ShownText() const;
    // Refuses a box's text that is no value of its kind; true when refused.
    bool Refused();
    // A pick or a step: finished as it happens.
    void Picked();

    bool pending_ = false;
    bool finishing_ = false;
    QString kept_;
};

// The control that has the focus in any window (the one each window would
// give the keys to when active) finishes what the user typed in it: its value
// is taken, or refused by name and shown as kept. Every command and every end
// runs this before it reads the project.
void FinishTyping();

}  // namespace ui
