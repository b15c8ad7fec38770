#pragma once

#include "ZTFieldValidation.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>

// The editing widgets of the forms and sheets, each with its check marks (validation()). The
// form places each control's mark (a ZTValidationImageView) beside it and hands it over.

class ZTValidatedTextField : public QLineEdit
{
    Q_OBJECT

public:
    explicit ZTValidatedTextField(QWidget *parent = nullptr) : QLineEdit(parent), m_validation(this) {}
    ZTFieldValidation &validation() { return m_validation; }

private:
    ZTFieldValidation m_validation;
};

// Addresses and remarks: several lines.
class ZTValidatedTextEdit : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit ZTValidatedTextEdit(QWidget *parent = nullptr);
    ZTFieldValidation &validation() { return m_validation; }

protected:
    bool event(QEvent *event) override;

private:
    ZTFieldValidation m_validation;
};

class ZTValidatedComboBox : public QComboBox
{
    Q_OBJECT

public:
    explicit ZTValidatedComboBox(QWidget *parent = nullptr) : QComboBox(parent), m_validation(this) {}
    ZTFieldValidation &validation() { return m_validation; }

private:
    ZTFieldValidation m_validation;
};

// A date with its calendar menu, shown as Polish accountants write it (31.12.2026).
class ZTValidatedDatePicker : public QDateEdit
{
    Q_OBJECT

public:
    explicit ZTValidatedDatePicker(QWidget *parent = nullptr);
    ZTFieldValidation &validation() { return m_validation; }

private:
    ZTFieldValidation m_validation;
};
