// The windows of the program, made in their fixed order. What each window
// and page is, its files and what it listens to: src/ui/README.md.
#include "ui/forms.h"

#include "platform/fonts.h"
#include "ui/frame_on_desktop.h"
#include "ui/globals.h"
#include "ui/session_end.h"
#include "ui/startup.h"

namespace ui {

TForm1* Form1 = nullptr;
TForm2* Form2 = nullptr;
TForm3* Form3 = nullptr;
TForm4* Form4 = nullptr;
TForm5* Form5 = nullptr;
TForm6* Form6 = nullptr;
TForm8* Form8 = nullptr;
TForm9* Form9 = nullptr;
TForm10* Form10 = nullptr;
TForm11* Form11 = nullptr;

namespace {

// How a window's frame is moved onto the desktop: as the window system
// does, but the preview tells the program's moves from the user's.
template <typename Form>
FrameMove FrameMoveOf(Form& /*form*/) {
    return {};
}
FrameMove FrameMoveOf(TForm2& preview) {
    return [&preview](QPoint topLeft) { preview.MoveFrame(topLeft); };
}

// Puts a window made into its owner and its global, keeps its frame on the
// desktop whenever it opens, then runs its creation. A borderless window
// keeps its size: it is the picture it shows.
template <typename Form, typename Create>
void Make(std::unique_ptr<Form>& owner, Form*& global, std::unique_ptr<Form> made, Create create) {
    owner = std::move(made);
    global = owner.get();
    KeepFrameOnDesktop(*owner,
                       owner->windowFlags().testFlag(Qt::FramelessWindowHint)
                           ? FrameFit::MoveOnly
                           : FrameFit::MoveAndShrink,
                       FrameMoveOf(*owner));
    create(*owner);
}

// A window of the main window's own (`mainWindow` its parent), or the main
// window itself (none).
template <typename Form, typename Create>
void Make(std::unique_ptr<Form>& owner, Form*& global, QWidget* mainWindow, Create create) {
    Make(owner, global, std::make_unique<Form>(mainWindow), create);
}

template <typename Form>
void Drop(std::unique_ptr<Form>& owner, Form*& global) {
    owner.reset();
    global = nullptr;
}

}  // namespace

Forms::Forms(const StartUpOptions& options) {
    // Windows font names in lists and files map to installed faces.
    platform::InstallFontSubstitutions();
    MakeDataFolder();
    Make(form1_, Form1, nullptr, [&](TForm1& form) {
        if (options.qtTexts != nullptr) form.menu.SpeakThrough(*options.qtTexts);
        BindPacketCapture(options.pcapLibraryNames);
        form.FormCreate();
    });
    core::ProjectDocument& document = form1_->document;
    mainWindowAccess_.SetMainWindow(form1_.get());
    MainWindowAccess* access = &mainWindowAccess_;
    // Every other window is the main window's own: the window manager keeps
    // it above the main window.
    QWidget* main = form1_.get();
    Make(form2_, Form2, std::make_unique<TForm2>(document, main), [this](TForm2& form) {
        mainWindowAccess_.SetPreview(&form);
        Form1->AttachPreview(form);
        form.FormCreate(&Form1->Image1);
    });
    Make(form3_, Form3, std::make_unique<TForm3>(document, access, main), [](TForm3&) {});
    Make(form4_, Form4, std::make_unique<TForm4>(document, access, main),
         [](TForm4& form) { form.FormCreate(); });
    Make(form5_, Form5, main, [&document](TForm5& form) { form.FollowScreenModel(document); });
    Make(form6_, Form6, std::make_unique<TForm6>(document, main),
         [](TForm6& form) { Form1->AttachDelivery(*Form5, form); });
    Make(form8_, Form8, main, [](TForm8& form) {
        Form1->InstallUnattended(form);
        form.FormCreate();
    });
    Make(form9_, Form9, std::make_unique<TForm9>(document, access, main),
         [](TForm9& form) { form.FormCreate(); });
    Make(form10_, Form10, main, [](TForm10& form) { form.SetMainWindow(Form1); });
    Make(form11_, Form11, main, [&document](TForm11& form) { form.FollowScreenModel(document); });
    // The program panel's preset pickers load into the border editor made after it.
    form1_->ConnectItemEditors();
    TForm1* mainForm = form1_.get();
    CloseWithTheSession(*form1_, [mainForm] { mainForm->EndWithoutQuestions(); });
    if (options.endSignals != nullptr)
        endWithTheSignals_ = std::make_unique<EndWithTheSignals>(
            *options.endSignals, *form1_, [mainForm] { mainForm->EndWithoutQuestions(); });
    // What start-up made or loaded is the project as it stands: nothing yet
    // to save.
    document.MarkUnmodified();
}

Forms::~Forms() {
    endWithTheSignals_.reset();
    // The send command reaches the progress dialog, which goes first.
    if (form1_) form1_->sendCommand.reset();
    Drop(form11_, Form11);
    Drop(form10_, Form10);
    Drop(form9_, Form9);
    Drop(form8_, Form8);
    Drop(form6_, Form6);
    Drop(form5_, Form5);
    Drop(form4_, Form4);
    Drop(form3_, Form3);
    Drop(form2_, Form2);
    Drop(form1_, Form1);
}

}  // namespace ui
