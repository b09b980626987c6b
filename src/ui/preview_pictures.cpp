#include "ui/preview_pictures.h"

#include <QPixmap>

namespace ui {

PreviewPictures::PreviewPictures(core::ProjectDocument& document, QWidget& form) : form_(form) {
    for (core::DocumentNode* window : document.NodesOfLevel(core::NodeLevel::Window))
        NodeAdded(*window);
    subscription_ = document.Subscribe(*this);
}

PreviewPictures::~PreviewPictures() {
    for (auto& [id, picture] : pictures_) delete picture.data();
}

QLabel* PreviewPictures::PictureOf(core::NodeId window) const {
    const auto found = pictures_.find(window);
    return found != pictures_.end() ? found->second.data() : nullptr;
}

void PreviewPictures::Refresh(const core::DocumentNode& window) {
    QLabel* picture = PictureOf(window.Id());
    const core::Neir* record = window.Window();
    if (picture == nullptr || record == nullptr) return;
    picture->setGeometry(record->image.left, record->image.top, record->w, record->h);
    picture->setPixmap(QPixmap::fromImage(record->image.picture.Image()));
}

void PreviewPictures::NodeAdded(core::DocumentNode& node) {
    if (node.Window() == nullptr) return;
    auto* picture = new QLabel(&form_);  // owned by the preview form
    picture->setObjectName(QString("image%1").arg(node.Id()));
    picture->setProperty("node", QVariant::fromValue(node.Id()));
    picture->setCursor(Qt::SizeAllCursor);
    pictures_[node.Id()] = picture;
    Refresh(node);
    PictureOf(node.Id())->show();
}

void PreviewPictures::NodeAboutToBeRemoved(core::DocumentNode& node) {
    for (auto it = pictures_.begin(); it != pictures_.end();) {
        const core::DocumentNode* window = node.Tree().Find(it->first);
        if (window == nullptr || core::DocumentTree::Contains(node, window)) {
            delete it->second.data();
            it = pictures_.erase(it);
        } else
            ++it;
    }
}

void PreviewPictures::NodeChanged(core::DocumentNode& node, core::FieldMask changed) {
    if ((changed & (core::fields::kGeometry | core::fields::kContent | core::fields::kStyle)) != 0)
        Refresh(node);
}

void PreviewPictures::ShowProgramOf(const core::DocumentNode* node) {
    const core::DocumentNode* program = nullptr;
    if (node != nullptr) {
        switch (node->Level()) {
            case core::NodeLevel::Screen:
                program = node->ChildCount() > 0 ? &node->Child(0) : nullptr;
                break;
            case core::NodeLevel::Program:
                program = node;
                break;
            case core::NodeLevel::Window:
                program = node->Parent();
                break;
        }
    }
    for (const auto& [id, picture] : pictures_) {
        if (picture.isNull()) continue;
        bool shown = false;
        if (program != nullptr)
            for (const auto& window : program->Children()) shown = shown || window->Id() == id;
        picture->setVisible(shown);
    }
}

}  // namespace ui
