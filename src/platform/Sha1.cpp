/*
 * Computes SHA-1 digests of byte arrays and of files. The first digest calls crypto(), which loads
 * libcrypto once and resolves its six digest functions. Each Digest then uses a libcrypto context
 * when every function resolved and initialisation succeeded, and QCryptographicHash otherwise.
 * ofData feeds a whole array into one Digest. ofFile streams a file through it in 1 MiB reads and
 * turns open or read failures into a POSIX-domain Error that carries the path.
 */
#include "Sha1.h"

#include <QCryptographicHash>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

namespace {

// libcrypto's digest functions, loaded with the first digest: the window program starts without
// the library (a few milliseconds of loading), and only backups take digests. Should it be
// missing, QCryptographicHash gives the same digest, more slowly.
struct Crypto
{
    void *(*newContext)() = nullptr;
    void (*freeContext)(void *) = nullptr;
    const void *(*sha1)() = nullptr;
    int (*init)(void *, const void *, void *) = nullptr;
    int (*update)(void *, const void *, size_t) = nullptr;
    int (*final)(void *, unsigned char *, unsigned int *) = nullptr;

    // A library lacking any one function counts as no library, so Digest never calls through a
    // null pointer.
    bool loaded() const { return newContext && freeContext && sha1 && init && update && final; }
};

const Crypto &crypto()
{
    // A function-local static is initialised once, on the first call. The library handle is kept
    // open, so the resolved pointers stay valid for the rest of the process.
    static const Crypto functions = [] {
        Crypto c;
        void *library = ::dlopen(TOLVANA_CRYPTO_SONAME, RTLD_NOW | RTLD_LOCAL);
        // Every pointer stays null, so loaded() is false and each Digest uses Qt.
        if (!library)
            return c;
        // dlsym gives null for a name the library lacks, which loaded() then catches.
        const auto symbol = [library](const char *name) { return ::dlsym(library, name); };
        c.newContext = reinterpret_cast<void *(*)()>(symbol("EVP_MD_CTX_new"));
        c.freeContext = reinterpret_cast<void (*)(void *)>(symbol("EVP_MD_CTX_free"));
        c.sha1 = reinterpret_cast<const void *(*)()>(symbol("EVP_sha1"));
        c.init = reinterpret_cast<int (*)(void *, const void *, void *)>(symbol("EVP_DigestInit_ex"));
        c.update = reinterpret_cast<int (*)(void *, const void *, size_t)>(symbol("EVP_DigestUpdate"));
        c.final = reinterpret_cast<int (*)(void *, unsigned char *, unsigned int *)>(symbol("EVP_DigestFinal_ex"));
        return c;
    }();
    return functions;
}

// One digest in progress: libcrypto's when it is there, Qt's otherwise.
class Digest
{
public:
    Digest()
    {
        if (crypto().loaded()) {
            m_context = crypto().newContext();
            // EVP_DigestInit_ex reports success as 1. On a null context or a failed init, the
            // context is freed and Qt's hash is used, so each Digest holds exactly one of the two.
            if (m_context && crypto().init(m_context, crypto().sha1(), nullptr) == 1)
                return;
            release();
        }
        m_fallback = std::make_unique<QCryptographicHash>(QCryptographicHash::Sha1);
    }
    ~Digest() { release(); }
    Digest(const Digest &) = delete;
    Digest &operator=(const Digest &) = delete;

    void add(const char *data, size_t size)
    {
        if (m_context)
            crypto().update(m_context, data, size);
        else
            m_fallback->addData(QByteArrayView(data, qsizetype(size)));
    }

    QByteArray result()
    {
        if (!m_context)
            return m_fallback->result();
        // The buffer is sized to the 20 digest bytes up front for the final call to fill.
        QByteArray digest(Sha1::kDigestLength, Qt::Uninitialized);
        unsigned int length = 0;
        crypto().final(m_context, reinterpret_cast<unsigned char *>(digest.data()), &length);
        return digest;
    }

private:
    void release()
    {
        // Nulling the pointer keeps a later release() (the destructor after a failed init) from
        // freeing it twice.
        if (m_context)
            crypto().freeContext(m_context);
        m_context = nullptr;
    }

    void *m_context = nullptr;
    std::unique_ptr<QCryptographicHash> m_fallback;
};

// Adds the path under NSFilePath to the strerror-based error's user info and rebuilds the Error
// with the same domain and code.
Error posixError(int code, const QString &path)
{
    Error e = Error::withMessage(Error::posixDomain(), code, QString::fromLocal8Bit(std::strerror(code)));
    QVariantMap info = e.userInfo();
    info.insert(QStringLiteral("NSFilePath"), path);
    return Error(e.domain(), e.code(), info);
}

} // namespace

QByteArray Sha1::ofData(const QByteArray &bytes)
{
    Digest digest;
    // An empty array gives the digest of no input.
    digest.add(bytes.constData(), static_cast<size_t>(bytes.size()));
    return digest.result();
}

std::optional<QByteArray> Sha1::ofFile(const QString &path, Error &error)
{
    // Plain POSIX reads: a digest is taken once per file, so the pages need not stay cached.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // errno is read right after the failing call, before anything else can change it.
        error = posixError(errno, path);
        return std::nullopt;
    }
#ifdef POSIX_FADV_SEQUENTIAL
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
#endif
    Digest digest;
    // 1 << 20 is 1,048,576 bytes. A 3.5 MiB file takes four reads with data and a fifth that
    // returns 0.
    constexpr size_t kBlock = 1 << 20;
    std::unique_ptr<char[]> buffer(new char[kBlock]);
    for (;;) {
        const ssize_t n = ::read(fd, buffer.get(), kBlock);
        if (n < 0) {
            // A read cut short by a signal is retried. Any other failure closes the file and drops
            // the partial digest.
            if (errno == EINTR)
                continue;
            error = posixError(errno, path);
            ::close(fd);
            return std::nullopt;
        }
        // End of file. An empty file yields the digest of no bytes.
        if (n == 0)
            break;
        digest.add(buffer.get(), static_cast<size_t>(n));
    }
    ::close(fd);
    return digest.result();
}
