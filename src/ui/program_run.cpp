#include "ui/program_run.h"

#include <cstdio>
#include <memory>
#include <string>

#include "platform/dialogs.h"
#include "platform/out_of_memory.h"
#include "ui/forms.h"
#include "ui/startup.h"

namespace ui {

namespace {

// After a failure nothing may stop the end: what keeping the changes could
// not do goes to standard error.
void KeepTheWork(Forms* forms) {
    try {
        if (forms != nullptr) forms->Main().EndWithoutQuestions();
        StopWorkerThreads();
    } catch (...) {
        const std::string why = platform::CaughtFailureReason();
        std::fprintf(stderr, "%s\n", why.c_str());
    }
}

}  // namespace

int RunProgram(const StartUpOptions& options, const std::function<int()>& loop) {
    std::unique_ptr<Forms> forms;
    std::string why;
    try {
        forms = std::make_unique<Forms>(options);
        forms->Main().show();
        const int status = loop();
        StopWorkerThreads();  // also when the loop ended without the close event
        return status;
    } catch (...) {
        why = platform::CaughtFailureReason();
    }
    KeepTheWork(forms.get());
    platform::ShowRefusal("程序无法继续运行：" + why);
    return 1;
}

}  // namespace ui
