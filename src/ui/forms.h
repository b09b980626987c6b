#pragma once
// The ten windows of the program, created in their fixed order; each one's
// creation event runs before the next is created. Destroyed in reverse order.

#include <memory>
#include <string>
#include <vector>

#include "platform/pcap_api.h"
#include "ui/main_window_access.h"
#include "ui/modal_focus.h"
#include "ui/session_end.h"
#include "ui/start_up_options.h"
#include "ui/tform1.h"
#include "ui/tform10.h"
#include "ui/tform11.h"
#include "ui/tform2.h"
#include "ui/tform3.h"
#include "ui/tform4.h"
#include "ui/tform5.h"
#include "ui/tform6.h"
#include "ui/tform8.h"
#include "ui/tform9.h"

namespace ui {

class Forms {
  public:
    explicit Forms(const StartUpOptions& options = {});
    ~Forms();
    Forms(const Forms&) = delete;
    Forms& operator=(const Forms&) = delete;

    TForm1& Main() { return *form1_; }
    // What keeps the keyboard with an open modal window, for the whole
    // program.
    const ModalFocusKeeper& ModalFocus() const { return modalFocus_; }

  private:
    // Declared first: the editors keep it until they are destroyed.
    WidgetMainWindowAccess mainWindowAccess_;
    ModalFocusKeeper modalFocus_;
    EndOnlyThroughClose endOnlyThroughClose_;
    std::unique_ptr<TForm1> form1_;
    std::unique_ptr<TForm2> form2_;
    std::unique_ptr<TForm3> form3_;
    std::unique_ptr<TForm4> form4_;
    std::unique_ptr<TForm5> form5_;
    std::unique_ptr<TForm6> form6_;
    std::unique_ptr<TForm8> form8_;
    std::unique_ptr<TForm9> form9_;
    std::unique_ptr<TForm10> form10_;
    std::unique_ptr<TForm11> form11_;
    // Goes before the windows it ends.
    std::unique_ptr<EndWithTheSignals> endWithTheSignals_;
};

}  // namespace ui
