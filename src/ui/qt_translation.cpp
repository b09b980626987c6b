/*
 * Installs Qt's own translation catalogue for a locale in the application, replacing the one this
 * object installed before, and removes it again on destruction.
 */
#include "ui/qt_translation.h"

#include <QCoreApplication>
#include <QLibraryInfo>

namespace ui {

QString QtTranslationsFolder() {
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
}

QString StartUpQtLocale() {
    return QStringLiteral("zh_CN");
}

QtTranslation::~QtTranslation() {
    if (translator_ != nullptr) QCoreApplication::removeTranslator(translator_.get());
}

bool QtTranslation::Use(const QString& locale) {
    // The old catalogue goes first, so a failed load leaves Qt in English rather than in the
    // previous language.
    if (translator_ != nullptr) QCoreApplication::removeTranslator(translator_.get());
    translator_.reset();
    locale_.clear();
    if (locale.isEmpty()) return true;
    auto translator = std::make_unique<QTranslator>();
    // qtbase holds the widgets' texts; "qt_" is the catalogue that names it.
    if (!translator->load(QStringLiteral("qtbase_") + locale, QtTranslationsFolder()) &&
        !translator->load(QStringLiteral("qt_") + locale, QtTranslationsFolder()))
        return false;
    // The translator is kept only once it is installed, so translator_ is never left holding one
    // the application does not use.
    if (!QCoreApplication::installTranslator(translator.get())) return false;
    translator_ = std::move(translator);
    locale_ = locale;
    return true;
}

}  // namespace ui
