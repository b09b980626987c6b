#pragma once
// The main window "RUZidaz": tree, property panels, menus, toolbar. Controls
// carry the names the program's handlers use, also as objectName.

#include <QComboBox>
#include <QMainWindow>
#include <QWidget>

namespace ui {

class TForm1 : public QMainWindow {
    Q_OBJECT
  public:
    explicit TForm1(QWidget* parent = nullptr);

    // The creation event: font and size lists, hidden property panels, the
    // mosaic orders, the adapter list and the shared clock layout.
    void FormCreate();
    // The close event: saves the project, stops and joins the worker threads
    // and lets the packet-capture library go. Runs once.
    void FormClose();

    // A new screen with the default settings as the last screen of the tree;
    // it becomes the current screen without being selected.
    void newXSP();

    // Property panels of windows, programs and screens.
    QWidget Panel2{this};
    QWidget Panel3{this};
    QWidget XSP{this};

    // Font-name lists: single-line text, static text, date/time, countdown.
    QComboBox ComboBox15{&Panel2};
    QComboBox ComboBox26{&Panel2};
    QComboBox ComboBox39{&Panel2};
    QComboBox ComboBox42{&Panel2};
    // Size lists "0".."500": single-line size, static size, line and character
    // spacing, animation plays and pause, date/time size, countdown size.
    QComboBox ComboBox16{&Panel2};
    QComboBox ComboBox27{&Panel2};
    QComboBox ComboBox22{&Panel2};
    QComboBox ComboBox23{&Panel2};
    QComboBox ComboBox29{&Panel2};
    QComboBox ComboBox30{&Panel2};
    QComboBox ComboBox40{&Panel2};
    QComboBox ComboBox43{&Panel2};
    // Effect lists of the single-line panel and of the item panel.
    QComboBox ComboBox18{&Panel2};
    QComboBox ComboBox4{&Panel2};

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    bool closed_ = false;
};

}  // namespace ui
