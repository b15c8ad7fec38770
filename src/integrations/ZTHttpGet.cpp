/*
 * Finds the network module's entry once and hands each request to it, so the module loads on the
 * first call.
 */
#include "ZTHttpGet.h"

#include "platform/ProgramModule.h"

namespace {

// Where the build put the module (the build defines it).
const QString kBuiltPath = QStringLiteral(TOLVANA_NETWORK_MODULE_BUILT);

} // namespace

ZTHttpAnswer ztHttpGet(const QString &url, const QByteArray &accept, int timeoutMs)
{
    // The static is set on the first call only: a failed lookup stays null for the rest of the
    // process, and every later call returns the same error without trying again.
    static const auto get = reinterpret_cast<ZTHttpGetFunction>(
        ProgramModule::entry(QStringLiteral("libtolvana-network.so"), kBuiltPath, ZT_HTTP_GET_SYMBOL, true));
    ZTHttpAnswer answer;
    if (!get) {
        answer.errorText = QStringLiteral("the network module cannot be loaded");
        return answer;
    }
    get(url, accept, timeoutMs, answer);
    return answer;
}
