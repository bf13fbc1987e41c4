/*
 * Judges a program file in two stages: elfProblem reads its bytes without running anything, and
 * startProblem runs it and holds its output against the expected name and version. startProblem
 * does not look into the file itself, so a caller wanting both must call elfProblem first. Each
 * stage stops at its first finding.
 */
#include "updater/update/ProgramFileCheck.h"

#include <QProcess>
#include <cstring>
#include <elf.h>
#include <link.h>

namespace updater {

namespace {

// The ELF class and machine of the programs built for this computer.
constexpr unsigned char kOwnClass = sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32;
#if defined(__x86_64__)
constexpr int kOwnMachine = EM_X86_64;
#elif defined(__aarch64__)
constexpr int kOwnMachine = EM_AARCH64;
#elif defined(__i386__)
constexpr int kOwnMachine = EM_386;
#elif defined(__arm__)
constexpr int kOwnMachine = EM_ARM;
#else
#error "the ELF machine of this platform is not known"
#endif
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
constexpr unsigned char kOwnData = ELFDATA2LSB;
#else
constexpr unsigned char kOwnData = ELFDATA2MSB;
#endif

// Whether count entries of size bytes from offset lie within a file of fileSize bytes,
// without the sums overflowing.
bool within(quint64 offset, quint64 count, quint64 size, quint64 fileSize)
{
    // This test comes first because the subtraction below would wrap round for an offset past the
    // end.
    if (offset > fileSize)
        return false;
    // Also keeps the division below from dividing by zero.
    if (count == 0 || size == 0)
        return true;
    // Dividing avoids the product count * size, which could overflow. With 1000 bytes, offset 900
    // and entries of 40, 100 / 40 leaves room for 2, so a count of 3 fails.
    return count <= (fileSize - offset) / size;
}

// Copies the value out because an offset taken from the file need not be aligned for T. Nothing is
// checked here: the caller must have made sure that sizeof(T) bytes lie at the offset.
template <typename T> T readAt(const QByteArray& bytes, quint64 offset)
{
    T value;
    std::memcpy(&value, bytes.constData() + offset, sizeof(T));
    return value;
}

const QString& incomplete()
{
    static const QString text = QStringLiteral("program dosyası eksik ya da bozuk");
    return text;
}

} // namespace

std::optional<QString> elfProblem(const QByteArray& bytes)
{
    const quint64 size = static_cast<quint64>(bytes.size());
    // The size is tested first so that memcmp does not read past a shorter file.
    if (size < SELFMAG || std::memcmp(bytes.constData(), ELFMAG, SELFMAG) != 0)
        return QStringLiteral("bu sistemin bir programı değil");
    if (size < sizeof(ElfW(Ehdr)))
        return incomplete();
    const auto ident = reinterpret_cast<const unsigned char*>(bytes.constData());
    // Class and byte order are settled before the header is read as a structure, since its layout
    // and numbers mean something only if both are this machine's own.
    if (ident[EI_CLASS] != kOwnClass || ident[EI_DATA] != kOwnData ||
        ident[EI_VERSION] != EV_CURRENT)
        return QStringLiteral("bu sistemin bir programı değil");
    const auto header = readAt<ElfW(Ehdr)>(bytes, 0);
    // Position-independent programs carry the type ET_DYN, the same as shared libraries, so both
    // types pass here; a library is not told apart at this point.
    if (header.e_machine != kOwnMachine || (header.e_type != ET_EXEC && header.e_type != ET_DYN))
        return QStringLiteral("bu sistemin bir programı değil");
    // The entry size must equal the structure's, as the loop below steps by sizeof and not by
    // e_phentsize. The whole table is proved to lie in the file before any entry is read.
    if (header.e_ehsize != sizeof(ElfW(Ehdr)) || header.e_phnum == 0 ||
        header.e_phentsize != sizeof(ElfW(Phdr)) ||
        !within(header.e_phoff, header.e_phnum, sizeof(ElfW(Phdr)), size))
        return incomplete();
    bool loads = false;
    for (quint64 i = 0; i < header.e_phnum; ++i) {
        const auto ph = readAt<ElfW(Phdr)>(bytes, header.e_phoff + i * sizeof(ElfW(Phdr)));
        // Only the bytes held in the file count: p_memsz may be larger, for zeroed memory.
        if (!within(ph.p_offset, 1, ph.p_filesz, size))
            return incomplete();
        loads = loads || ph.p_type == PT_LOAD;
    }
    // Without a loadable segment there is nothing to map into memory and run.
    if (!loads)
        return incomplete();
    // A program cut short loses its section headers first: they are at the end of the file.
    if (header.e_shnum == 0 || header.e_shentsize != sizeof(ElfW(Shdr)) ||
        header.e_shstrndx >= header.e_shnum ||
        !within(header.e_shoff, header.e_shnum, sizeof(ElfW(Shdr)), size))
        return incomplete();
    for (quint64 i = 0; i < header.e_shnum; ++i) {
        const auto sh = readAt<ElfW(Shdr)>(bytes, header.e_shoff + i * sizeof(ElfW(Shdr)));
        // SHT_NOBITS sections such as .bss have a size but take no room in the file, so their
        // extent proves nothing.
        if (sh.sh_type != SHT_NOBITS && !within(sh.sh_offset, 1, sh.sh_size, size))
            return incomplete();
    }
    return std::nullopt;
}

QString packageVersion()
{
    return QStringLiteral(RAVO_VERSION);
}

QString expectedVersionAnswer(const QString& programName, const QString& version)
{
    return programName + QLatin1Char(' ') + version;
}

std::optional<QString> versionAnswerProblem(const QString& answer, const QString& programName,
                                            const QString& version)
{
    const QString given = answer.trimmed();
    if (given.isEmpty())
        return QStringLiteral("program sürümünü yazmadı");
    const QString expected = expectedVersionAnswer(programName, version);
    // The match is exact once outer white space is trimmed: an extra line or another version is
    // refused.
    if (given == expected)
        return std::nullopt;
    // The answer is quoted as far as it goes on one short line: it is the foreign program's.
    QString shown = given.section(QLatin1Char('\n'), 0, 0).trimmed().left(60);
    // All three values go in by one arg() call, so a "%3" in the foreign program's answer is not
    // replaced.
    return QStringLiteral("bu paketin %1 programı değil: sürüm sorusuna \"%2\" dedi, "
                          "beklenen \"%3\"")
        .arg(programName, shown, expected);
}

std::optional<QString> startProblem(const QString& path, const QString& programName,
                                    const ProgressLimits& limits)
{
    QProcess process;
    process.setProgram(path);
    process.setArguments({QStringLiteral("--version")});
    // Error output joins the answer, so a warning printed beside the version makes the comparison
    // fail, and is quoted if it came first.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QIODevice::ReadOnly);
    // Started or refused: the wait ends either way.
    if (!process.waitForStarted(-1))
        return QStringLiteral("program başlatılamadı: %1").arg(process.errorString());
    const ChildRun run = waitWhileProgressing(process, limits);
    // Asked before the exit status, so that a program ended for hanging is reported as hung and
    // not as crashed.
    if (run.end == ChildEnd::Stuck)
        return QStringLiteral("program sürümünü yazmadan takıldı");
    if (process.exitStatus() != QProcess::NormalExit)
        return QStringLiteral("program çalışırken sona erdi");
    // The exit code means something only after a normal exit, which is why it comes after that
    // test.
    if (process.exitCode() != 0)
        return QStringLiteral("program %1 koduyla sona erdi").arg(process.exitCode());
    return versionAnswerProblem(QString::fromLocal8Bit(run.output), programName, packageVersion());
}

} // namespace updater
