/*
 * Builds a JSON array of the document tree: each screen holds its programs and each program holds
 * its windows, and the tree's picture and play stores go to every record's conversion.
 */
#include "core/project_json.h"

#include <QJsonObject>

namespace core {

QJsonArray ProjectToJson(const DocumentTree& tree, Secrets secrets) {
    QJsonArray screens;
    for (const auto& screen : tree.Screens()) {
        QJsonArray programs;
        for (const auto& program : screen->Children()) {
            QJsonArray windows;
            for (const auto& window : program->Children())
                windows.append(ToJson(*window->Window(), &tree.Pictures(), &tree.Play()));
            programs.append(QJsonObject{{"program", ToJson(*program->Program(), &tree.Play())},
                                        {"windows", windows}});
        }
        // Only the screen's conversion takes `secrets`; callers that pass none get Masked.
        screens.append(QJsonObject{{"screen", ToJson(*screen->Screen(), secrets, &tree.Pictures())},
                                   {"programs", programs}});
    }
    return screens;
}

}  // namespace core
