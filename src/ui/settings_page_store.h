#pragma once
// How the screen settings pages store what their controls show: through the
// page's binding, into the bound screen only, marked as a settings change so
// the other pages showing the screen hear it. Nothing is bound: nothing
// happens.

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QSlider>
#include <functional>
#include <string>

#include "core/screen_records.h"
#include "ui/node_binding.h"

namespace ui {

// Applies `change` to the bound screen.
void EditScreen(NodeBinding& page, const std::function<void(core::Scrn&)>& change);
void StorePosition(NodeBinding& page, const QSlider& slider, int32_t core::Scrn::*field);
// A control's text; one longer than a project holds is refused, naming the
// limit, and the field keeps what it held.
void StoreText(NodeBinding& page, QLineEdit& edit, std::string core::Scrn::*field);
void StoreText(NodeBinding& page, QComboBox& box, std::string core::Scrn::*field);
// A box's text as a decimal integer; a text that is not one leaves the field
// as it was and shows the conversion message.
void StoreNumber(NodeBinding& page, QComboBox& box, int32_t core::Scrn::*field);

// Runs `handler` when the user finished changing the box (FinishedEntry):
// typed and then Enter or left, or picked from its list.
void OnBoxChange(QComboBox& box, std::function<void()> handler);
// The same for a slider: a step, or the handle let go after a drag.
void OnSliderChange(QAbstractSlider& slider, std::function<void()> handler);
// Runs `handler` when the button becomes checked.
void OnChecked(QAbstractButton& button, std::function<void()> handler);

}  // namespace ui
