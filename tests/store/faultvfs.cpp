#include "faultvfs.h"

#include <algorithm>
#include <cstring>

#include <sqlite3.h>

namespace storetest {

namespace {

struct State {
    sqlite3_vfs* real = nullptr;
    sqlite3_vfs shim{};
    DiskFault::Kind kind = DiskFault::Kind::Full;
    bool armed = false;
    std::string part;
    int struck = 0;
};
State g;

// Our file record, with the real VFS's own record right behind it.
struct FaultFile {
    sqlite3_file base;
    sqlite3_file* real;
    std::string* name; // the file's path, for the armed check
};

sqlite3_file* real(sqlite3_file* f) {
    return reinterpret_cast<FaultFile*>(f)->real;
}

// Paths compared with '/' between folders, however the system writes them.
std::string slashed(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

bool strikes(sqlite3_file* f) {
    const auto* ff = reinterpret_cast<FaultFile*>(f);
    return g.armed && ff->name && slashed(*ff->name).find(g.part) != std::string::npos;
}

int xClose(sqlite3_file* f) {
    auto* ff = reinterpret_cast<FaultFile*>(f);
    const int rc = ff->real->pMethods ? ff->real->pMethods->xClose(ff->real) : SQLITE_OK;
    delete ff->name;
    ff->name = nullptr;
    return rc;
}
int xRead(sqlite3_file* f, void* p, int n, sqlite3_int64 off) {
    return real(f)->pMethods->xRead(real(f), p, n, off);
}
int xWrite(sqlite3_file* f, const void* p, int n, sqlite3_int64 off) {
    if (strikes(f) && g.kind != DiskFault::Kind::SyncError) {
        ++g.struck;
        return g.kind == DiskFault::Kind::Full ? SQLITE_FULL : SQLITE_IOERR_WRITE;
    }
    return real(f)->pMethods->xWrite(real(f), p, n, off);
}
int xTruncate(sqlite3_file* f, sqlite3_int64 size) {
    return real(f)->pMethods->xTruncate(real(f), size);
}
int xSync(sqlite3_file* f, int flags) {
    if (strikes(f) && g.kind == DiskFault::Kind::SyncError) {
        ++g.struck;
        return SQLITE_IOERR_FSYNC;
    }
    return real(f)->pMethods->xSync(real(f), flags);
}
int xFileSize(sqlite3_file* f, sqlite3_int64* size) {
    return real(f)->pMethods->xFileSize(real(f), size);
}
int xLock(sqlite3_file* f, int lock) {
    return real(f)->pMethods->xLock(real(f), lock);
}
int xUnlock(sqlite3_file* f, int lock) {
    return real(f)->pMethods->xUnlock(real(f), lock);
}
int xCheckReservedLock(sqlite3_file* f, int* out) {
    return real(f)->pMethods->xCheckReservedLock(real(f), out);
}
int xFileControl(sqlite3_file* f, int op, void* arg) {
    return real(f)->pMethods->xFileControl(real(f), op, arg);
}
int xSectorSize(sqlite3_file* f) {
    return real(f)->pMethods->xSectorSize(real(f));
}
int xDeviceCharacteristics(sqlite3_file* f) {
    return real(f)->pMethods->xDeviceCharacteristics(real(f));
}

// Version 1: no shared memory, so no WAL through it (the store never uses WAL).
const sqlite3_io_methods kMethods = {
    1,
    xClose,
    xRead,
    xWrite,
    xTruncate,
    xSync,
    xFileSize,
    xLock,
    xUnlock,
    xCheckReservedLock,
    xFileControl,
    xSectorSize,
    xDeviceCharacteristics,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
};

int xOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    auto* ff = reinterpret_cast<FaultFile*>(f);
    ff->real = reinterpret_cast<sqlite3_file*>(ff + 1);
    ff->name = nullptr;
    const int rc = g.real->xOpen(g.real, name, ff->real, flags, outFlags);
    if (rc != SQLITE_OK) {
        f->pMethods = nullptr;
        return rc;
    }
    ff->name = new std::string(name ? name : "");
    f->pMethods = &kMethods;
    return SQLITE_OK;
}

} // namespace

DiskFault::DiskFault(Kind kind) {
    g.real = sqlite3_vfs_find(nullptr);
    g.shim = *g.real; // every other call goes to the system's VFS as it is
    g.shim.zName = "dravlin-fault";
    g.shim.szOsFile = static_cast<int>(sizeof(FaultFile)) + g.real->szOsFile;
    g.shim.xOpen = xOpen;
    g.shim.pNext = nullptr;
    g.kind = kind;
    g.armed = false;
    g.struck = 0;
    sqlite3_vfs_register(&g.shim, 1);
}

DiskFault::~DiskFault() {
    sqlite3_vfs_unregister(&g.shim);
    g.armed = false;
}

void DiskFault::setKind(Kind kind) {
    g.kind = kind;
}

void DiskFault::arm(const std::string& pathPart) {
    g.part = slashed(pathPart);
    g.armed = true;
}

void DiskFault::disarm() {
    g.armed = false;
}

int DiskFault::struck() const {
    return g.struck;
}

} // namespace storetest
