/*
 * create returns views from the factory set with setFactory when there is one; otherwise it
 * resolves the module's entry function once and calls it for each window.
 */
#include "ZTWindowOutput.h"

#include "platform/ProgramModule.h"

namespace {

// A function-local static, so the slot exists whenever setFactory or create first touches it.
ZTWindowOutput::Factory &factorySlot()
{
    static ZTWindowOutput::Factory factory;
    return factory;
}

// Where the build put the module (the build defines it).
const QString kBuiltPath = QStringLiteral(TOLVANA_OUTPUT_MODULE_BUILT);

} // namespace

std::unique_ptr<ZTWindowOutput> ZTWindowOutput::create(QWidget *window)
{
    if (const Factory &factory = factorySlot())
        return factory(window);
    // Resolved only on the first call without a factory; a null result is kept as well, and later
    // calls then return null without trying again.
    static const auto newOutput = reinterpret_cast<ZTNewWindowOutputFunction>(
        ProgramModule::entry(QStringLiteral("libtolvana-output.so"), kBuiltPath, ZT_NEW_WINDOW_OUTPUT_SYMBOL, true));
    return std::unique_ptr<ZTWindowOutput>(newOutput ? newOutput(window) : nullptr);
}

void ZTWindowOutput::setFactory(Factory factory)
{
    factorySlot() = std::move(factory);
}
