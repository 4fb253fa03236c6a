// Forms and dialogs built from a template: their controls are reached by numeric ID, as the
// window system's dialog functions reach them.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dialog_template.h"
#include "platform/list_box.h"
#include "platform/surface.h"

namespace platform {

// What a control reports to its owner.
enum class Notification {
    Clicked,     // a button, check box or radio button was clicked
    EditChange,  // the user changed the text of an edit field or combo box
    SelChange,   // the user picked an entry of a combo box list (mouse or arrow keys)
};

class ControlHost {
  public:
    struct Impl;
    virtual ~ControlHost();
    ControlHost(const ControlHost&) = delete;
    ControlHost& operator=(const ControlHost&) = delete;

    // At most maxLength characters of the control's text. A frame shows no text; its text is the
    // name that screen readers give it.
    std::string GetText(int id, std::size_t maxLength = 4095) const;
    void SetText(int id, std::string_view text);

    void Enable(int id, bool enable);
    bool IsEnabled(int id) const;
    // A hidden control is neither drawn nor found by a screen reader; it keeps its place.
    void Show(int id, bool shown);
    void SetFocus(int id);

    void SetCheck(int id, bool checked);
    bool GetCheck(int id) const;
    // Checks the radio button id and clears every other radio button with an ID in first..last;
    // an id outside the range clears them all.
    void CheckRadioButton(int first, int last, int id);
    // The checked radio button with an ID in first..last, or 0.
    int GetCheckedRadioButton(int first, int last) const;

    // The most characters that an edit field, or a combo box's field, takes from typing or
    // pasting, as the window system's text limit: a longer paste is cut in the field, where the
    // user sees it.
    void LimitText(int id, int characters);
    // Each character that the user types or pastes into an edit field, or a combo box's field,
    // becomes what `replace` gives for it, where that is not 0; the field shows the result.
    using CharacterReplacement = char (*)(char32_t character);
    void ReplaceTypedCharacters(int id, CharacterReplacement replace);

    // The list of a combo box, top to bottom. Changing the list never changes the text of its
    // field, and leaves no entry selected.
    std::vector<std::string> GetComboList(int id) const;
    void SetComboList(int id, std::span<const std::string> entries);
    // Selects the entry and shows it in the field; an index outside the list clears the
    // selection and the field.
    void SelectComboEntry(int id, int index);

    // The owner-drawn list box with that ID; an invalid handle when there is none.
    ListBox GetListBox(int id) const;

    // One handler per control and notification; a new one replaces the old.
    void SetNotifyHandler(int id, Notification what, std::function<void()> handler);

    // The control's rectangle in pixels, relative to this window's client area.
    Rect ControlRect(int id) const;
    Size ClientSize() const;

    // The widgets behind the controls, for the rest of this layer.
    Impl& impl() const { return *m_impl; }

  protected:
    explicit ControlHost(std::unique_ptr<Impl> impl);

  private:
    std::unique_ptr<Impl> m_impl;
};

}  // namespace platform
