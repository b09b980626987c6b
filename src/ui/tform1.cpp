#include "ui/tform1.h"

#include <QCloseEvent>
#include <QCoreApplication>

#include "core/globals.h"
#include "core/mosaic_orders.h"
#include "core/project_document.h"
#include "core/project_xml_commands.h"
#include "platform/fonts.h"
#include "ui/startup.h"

namespace ui {

namespace {

QStringList SizeTexts() {
    QStringList sizes;
    for (int i = 0; i <= 500; ++i) sizes << QString::number(i);
    return sizes;
}

}  // namespace

TForm1::TForm1(QWidget* parent) : QMainWindow(parent) {
    setObjectName("Form1");
    setWindowTitle(QString::fromUtf8("RUZidaz"));
    resize(1024, 700);
    for (auto [widget, name] : {std::pair<QWidget*, const char*>{&Panel2, "Panel2"},
                                {&Panel3, "Panel3"},
                                {&XSP, "XSP"},
                                {&ComboBox15, "ComboBox15"},
                                {&ComboBox26, "ComboBox26"},
                                {&ComboBox39, "ComboBox39"},
                                {&ComboBox42, "ComboBox42"},
                                {&ComboBox16, "ComboBox16"},
                                {&ComboBox27, "ComboBox27"},
                                {&ComboBox22, "ComboBox22"},
                                {&ComboBox23, "ComboBox23"},
                                {&ComboBox29, "ComboBox29"},
                                {&ComboBox30, "ComboBox30"},
                                {&ComboBox40, "ComboBox40"},
                                {&ComboBox43, "ComboBox43"},
                                {&ComboBox18, "ComboBox18"},
                                {&ComboBox4, "ComboBox4"}})
        widget->setObjectName(name);
}

void TForm1::FormCreate() {
    const QStringList fonts = platform::FontFamilyList();
    for (QComboBox* list : {&ComboBox15, &ComboBox26, &ComboBox39, &ComboBox42}) {
        list->clear();
        list->addItems(fonts);
    }
    const QStringList sizes = SizeTexts();
    for (QComboBox* list : {&ComboBox16, &ComboBox27, &ComboBox22, &ComboBox23, &ComboBox29,
                            &ComboBox30, &ComboBox40, &ComboBox43}) {
        list->clear();
        list->addItems(sizes);
    }
    ComboBox4.clear();
    for (int i = 0; i < ComboBox18.count(); ++i) ComboBox4.addItem(ComboBox18.itemText(i));

    Panel2.hide();
    Panel3.hide();
    XSP.hide();

    core::FillMosaicOrders();
    ListAdaptersAtStartUp();
    AllocateClockLayout();
}

void TForm1::newXSP() {
    core::ProjectDocument& document = core::ProgramDocument();
    document.SetCurrentScreenFromNode(&document.AddScreen(core::NewScreen()));
}

void TForm1::FormClose() {
    if (closed_) return;
    closed_ = true;
    core::SaveProject();
    // Nothing may still use the capture library when it goes.
    StopWorkerThreads();
    ReleasePacketCapture();
}

void TForm1::closeEvent(QCloseEvent* event) {
    FormClose();
    event->accept();
    // Closing the main window ends the program, whatever else is open.
    if (QCoreApplication::instance() != nullptr) QCoreApplication::quit();
}

}  // namespace ui
