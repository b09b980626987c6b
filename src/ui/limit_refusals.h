#pragma once
// The limits of what one project holds (core/document_limits.h), kept where
// the user adds and types: what a project file could not hold is refused at
// once, naming the limit, and never taken to fail at 保存 or the session end.

#include <QComboBox>
#include <QLineEdit>
#include <cstdint>
#include <optional>
#include <string>

#include "core/document_tree.h"
#include "core/project_counts.h"

namespace ui {

// Whether `adding` more of `part` fit the project; when not, says why.
bool MayAdd(const core::DocumentTree& tree, core::ProjectPart part, int64_t adding = 1);
// The same for a new window with the content record it starts with.
bool MayAddWindow(const core::DocumentTree& tree, const core::Neir& window);

// Why `text` is longer than a value a project holds, quoting its start;
// nothing when it fits.
std::optional<std::string> LongTextRefusal(const QString& text);

// Whether the control's text is a value a project holds; when not, says why
// and shows `kept`, the value its record keeps, again.
bool TakesText(QLineEdit& edit, const QString& kept);
bool TakesText(QComboBox& box, const QString& kept);

}  // namespace ui
