#pragma once

#include "platform/Error.h"

#include <Qt>

// What a property check says of the value a table cell shows, for the mark the table draws in
// the cell: the state under StateRole, the message under Qt::ToolTipRole and
// Qt::AccessibleDescriptionRole. The models ask the objects' own checks; views only draw.
namespace ZTCellCheck {

enum State { None = 0, Warning = 1, Failure = 2 };

// The cell's State, as an int.
constexpr int StateRole = Qt::UserRole + 100;
// The property the cell edits (a text), so that what is typed into the cell is checked as it is
// typed.
constexpr int KeyRole = Qt::UserRole + 101;

// A pass with a message is a warning; a failure is one with or without a message.
inline State stateOf(bool passed, const Error &error)
{
    if (!passed)
        return Failure;
    return error.hasUserInfo() && !error.message().isEmpty() ? Warning : None;
}

} // namespace ZTCellCheck
