/*
 * Applies core's project limits where the user adds or types. Each core check returns an optional
 * reason: the add checks show a present reason through Said, the text checks hand it to
 * RefuseValue with the record's kept value, and either way a present reason makes the call return
 * false so the caller drops the step.
 */
#include "ui/limit_refusals.h"

#include <optional>

#include "core/document_limits.h"
#include "platform/dialogs.h"
#include "platform/quoted_input.h"
#include "ui/refused_value.h"

namespace ui {

namespace {

// A present refusal is shown and turns into false; no refusal means true, so each add check is a
// single call.
bool Said(const std::optional<std::string>& refusal) {
    if (refusal) platform::ShowRefusal(*refusal);
    return !refusal;
}

}  // namespace

std::optional<std::string> LongTextRefusal(const QString& text) {
    const auto refused = core::ValueTooLong(core::ValueLength(text));
    if (!refused) return std::nullopt;
    // The message is the text as QuotedInput renders it, followed by the limit's own reason.
    return platform::QuotedInput(text.toStdString()) + *refused;
}

bool MayAdd(const core::DocumentTree& tree, core::ProjectPart part, int64_t adding) {
    return Said(core::AddRefusal(tree, part, adding));
}

bool MayAddWindow(const core::DocumentTree& tree, const core::Neir& window) {
    return Said(core::WindowAddRefusal(tree, window));
}

bool TakesText(QLineEdit& edit, const QString& kept) {
    const auto refused = LongTextRefusal(edit.text());
    if (refused) RefuseValue(edit, *refused, kept);
    return !refused;
}

bool TakesText(QComboBox& box, const QString& kept) {
    const auto refused = LongTextRefusal(box.currentText());
    if (refused) RefuseValue(box, *refused, kept);
    return !refused;
}

}  // namespace ui
