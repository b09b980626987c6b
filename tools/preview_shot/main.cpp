// preview_shot OUT.png: the preview window of a 400 x 128 screen whose program
// has a flowing border, with one window per outline style and colour, grabbed
// to a PNG.
#include <QApplication>
#include <QPixmap>
#include <cstdio>
#include <memory>

#include "core/document_tree.h"
#include "render/window_outline.h"
#include "ui/tform2.h"

int main(int argc, char** argv) {
    // Exit status 2 is used for a wrong argument count, and the program creates no window in that
    // case.
    if (argc != 2) {
        std::fprintf(stderr, "usage: preview_shot OUT.png\n");
        return 2;
    }
    // The QApplication must exist before TForm2 or any other widget is built.
    QApplication app(argc, argv);
    core::DocumentTree tree;
    core::Scrn screen;
    screen.Type = "QM-2A";
    screen.w = 400;
    screen.h = 128;
    core::DocumentNode& screenNode = tree.AddScreen(screen);
    core::Prgrm program;
    program.bk = "单色";
    program.rim_w = 24;
    program.rim_h = 4;
    // Runs of red, green and yellow along the border, with gaps.
    for (int column = 0; column < 24; ++column)
        for (int row = 0; row < 4; ++row)
            program.rim_data[core::RimIndex(column, row)] =
                static_cast<uint8_t>(column % 8 < 5 && row < 3 ? 1 + column / 8 : 0);
    core::DocumentNode& programNode = tree.AddProgram(screenNode, program);

    ui::TForm2 form;
    form.links.selectedNode = [&tree] { return tree.Selected(); };
    form.PlaceOnScreen(screen);
    const char* styles[] = {"无", "单线", "双线", "三线"};
    const char* colours[] = {"蓝", "红", "绿", "黄", "白"};
    core::DocumentNode* last = nullptr;
    for (int s = 0; s < 4; ++s)
        for (int c = 0; c < 5; ++c) {
            auto window = std::make_unique<core::Neir>();
            window->typet = "图文";
            window->Biank = styles[s];
            window->BiankColor = colours[c];
            // The 20 windows form a grid with 5 columns spaced 78 apart and 4 rows spaced 29
            // apart. The last window spans x 322 to 392 and y 95 to 120, which stays inside the
            // 400 x 128 screen.
            window->x = 10 + c * 78;
            window->y = 8 + s * 29;
            window->w = 70;
            window->h = 25;
            last = &tree.AddWindow(programNode, std::move(window));
            render::DrawWindowBorder(*last->Window());
            form.ShowWindowPicture(*last);
        }
    // The last window added (style 三线, colour 白) is selected, and the handles below are placed
    // around it.
    tree.Select(last);
    const core::Neir& selected = *last->Window();
    const core::WindowRect rect{selected.x, selected.y, selected.w, selected.h};
    form.PlaceHandlesX(rect);
    form.PlaceHandlesY(rect);
    form.ShowHandles();
    form.show();
    // This lets the pending show and layout events run before the grab, so the picture is not
    // blank.
    app.processEvents();
    // The grab is scaled to three times the form's size before it is saved.
    const QPixmap shot = form.grab().scaled(form.width() * 3, form.height() * 3);
    return shot.save(argv[1]) ? 0 : 1;
}
