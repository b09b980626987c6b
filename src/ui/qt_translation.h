#pragma once
// Qt's own texts (the buttons of message boxes, the file and font dialogs) in
// the program's language: the distribution's translation of Qt's widgets,
// loaded into the application while the program speaks Chinese.

#include <QString>
#include <QTranslator>
#include <memory>

namespace ui {

class QtTranslation {
  public:
    QtTranslation() = default;
    ~QtTranslation();
    QtTranslation(const QtTranslation&) = delete;
    QtTranslation& operator=(const QtTranslation&) = delete;

    // Uses Qt's translation for `locale` ("zh_CN", "zh_TW"); an empty locale
    // gives Qt's English back. False when no translation for it was found:
    // Qt's texts then stay English.
    bool Use(const QString& locale);
    // The locale in use; empty while Qt speaks English.
    QString Locale() const { return locale_; }

  private:
    std::unique_ptr<QTranslator> translator_;
    QString locale_;
};

// Where Qt's own translations lie: Qt's translations folder.
QString QtTranslationsFolder();

// The locale of Qt's texts while the program speaks Simplified Chinese, as it
// does from its start.
QString StartUpQtLocale();

}  // namespace ui
