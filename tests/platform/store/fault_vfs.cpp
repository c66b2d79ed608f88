/*
 * Stands between SQLite and its default file layer: the C callbacks find the FaultVfs or Handle
 * behind SQLite's pointers and serve named files from an image in memory, queuing each write and
 * truncation as unsynced. A sync replays the queue into the real file; after a power cut,
 * restore_power drops the queue or replays part of it. Handles opened under one name share a
 * FileState, so connections see each other's unsynced data, while locks and shared memory go to
 * the real layer. The callbacks take one mutex before touching this shared state.
 */
#include "fault_vfs.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>

namespace storetest {

// SQLite allocates szOsFile bytes for each open file and hands them to xOpen.
struct FaultVfs::Handle {
  sqlite3_file base;  // first, so the sqlite3_file* SQLite holds is a Handle*
  // File callbacks receive only the file pointer, so this is their way to the mutex and the fault
  // switches.
  FaultVfs* vfs;
  // A separate block of the default layer's szOsFile bytes, owned by this handle: open() allocates
  // it, and x_close or a failed open frees it.
  sqlite3_file* real;
  // Null for files passed through as they are (temporary files, shared memory is never
  // opened as a file of its own).
  std::shared_ptr<FileState> state;
};

namespace {

using Handle = FaultVfs::Handle;

Handle* handle_of(sqlite3_file* f) { return reinterpret_cast<Handle*>(f); }
sqlite3_file* real_of(sqlite3_file* f) { return handle_of(f)->real; }

// Writes a change to the file on disk through the layer underneath.
int apply(sqlite3_file* real, const FaultVfs::Change& c) {
  if (c.truncate) return real->pMethods->xTruncate(real, c.offset);
  return real->pMethods->xWrite(real, c.bytes.data(), static_cast<int>(c.bytes.size()), c.offset);
}

// SQLite owns the Handle's memory, so the destructor is called by hand, to release the shared
// state, and nothing deletes the Handle itself. The vfs pointer is copied out first because
// closed() runs after the Handle has ended. closed() takes the mutex, so it must not be held here.
int x_close(sqlite3_file* f) {
  Handle* h = handle_of(f);
  const int rc = h->real->pMethods ? h->real->pMethods->xClose(h->real) : SQLITE_OK;
  std::free(h->real);
  FaultVfs* vfs = h->vfs;
  h->~Handle();
  vfs->closed();
  return rc;
}

int x_read(sqlite3_file* f, void* out, int amount, sqlite3_int64 offset) {
  Handle* h = handle_of(f);
  if (!h->state) return h->real->pMethods->xRead(h->real, out, amount, offset);
  std::lock_guard lock(h->vfs->mutex());
  if (h->vfs->power_is_cut()) return SQLITE_IOERR_READ;
  const std::string& image = h->state->image;
  const auto size = static_cast<sqlite3_int64>(image.size());
  // With an image of 100 bytes, a read of 50 at offset 80 has 20 bytes to copy, and one at offset
  // 100 or beyond has none.
  const sqlite3_int64 have = offset >= size ? 0 : std::min<sqlite3_int64>(amount, size - offset);
  if (have > 0) std::memcpy(out, image.data() + offset, static_cast<size_t>(have));
  if (have == amount) return SQLITE_OK;
  // A short read must leave the rest zeroed.
  std::memset(static_cast<char*>(out) + have, 0, static_cast<size_t>(amount - have));
  // SQLite tells reading past the end of a file from a real I/O error by this code.
  return SQLITE_IOERR_SHORT_READ;
}

int x_write(sqlite3_file* f, const void* data, int amount, sqlite3_int64 offset) {
  Handle* h = handle_of(f);
  if (!h->state) return h->real->pMethods->xWrite(h->real, data, amount, offset);
  std::lock_guard lock(h->vfs->mutex());
  std::string& image = h->state->image;
  const auto end = static_cast<size_t>(offset) + static_cast<size_t>(amount);
  // A full disk refuses only growth: with an image of 4096 bytes, 4096 more at offset 4096 end at
  // 8192 and fail, while rewriting the first page goes through. The test comes before
  // change_allowed(), so a write refused here is not counted and cannot set off a planned cut.
  if (h->vfs->disk_full() && end > image.size()) return SQLITE_FULL;
  if (!h->vfs->change_allowed()) return SQLITE_IOERR_WRITE;
  // A write that starts past the end leaves a gap, which reads as zeros like a hole in a real
  // file.
  if (end > image.size()) image.resize(end, '\0');
  std::memcpy(image.data() + offset, data, static_cast<size_t>(amount));
  // Image and queue must change together: the image is what reads return, the queue is what a sync
  // will put on disk. The bytes are copied because SQLite's buffer need not outlive the call.
  h->state->unsynced.push_back({false, offset, std::string(static_cast<const char*>(data), static_cast<size_t>(amount))});
  return SQLITE_OK;
}

int x_truncate(sqlite3_file* f, sqlite3_int64 size) {
  Handle* h = handle_of(f);
  if (!h->state) return h->real->pMethods->xTruncate(h->real, size);
  std::lock_guard lock(h->vfs->mutex());
  if (!h->vfs->change_allowed()) return SQLITE_IOERR_TRUNCATE;
  // Resizing covers both directions; a size above the current one extends the image with zeros.
  h->state->image.resize(static_cast<size_t>(size), '\0');
  h->state->unsynced.push_back({true, size, {}});
  return SQLITE_OK;
}

int x_sync(sqlite3_file* f, int flags) {
  Handle* h = handle_of(f);
  if (!h->state) return h->real->pMethods->xSync(h->real, flags);
  std::lock_guard lock(h->vfs->mutex());
  // A sync counts as a change too, so the power can go off at the sync itself, leaving the whole
  // queue unsynced.
  if (!h->vfs->change_allowed()) return SQLITE_IOERR_FSYNC;
  // Durable from here: the bytes go to the real file. A real fsync would only cost time,
  // since the power cut is simulated.
  for (const FaultVfs::Change& c : h->state->unsynced)
    if (const int rc = apply(h->real, c); rc != SQLITE_OK) return rc;
  // Cleared only once every change has been applied in order. A failure returns before this, and
  // the next sync starts again from the first change.
  h->state->unsynced.clear();
  return SQLITE_OK;
}

// The size comes from the image because the real file lags behind until the next sync.
int x_file_size(sqlite3_file* f, sqlite3_int64* size) {
  Handle* h = handle_of(f);
  if (!h->state) return h->real->pMethods->xFileSize(h->real, size);
  std::lock_guard lock(h->vfs->mutex());
  if (h->vfs->power_is_cut()) return SQLITE_IOERR_FSTAT;
  *size = static_cast<sqlite3_int64>(h->state->image.size());
  return SQLITE_OK;
}

// Data is modelled but locks are real ones on the real file, so connections shut each other out as
// usual. The mutex covers only the power check and is free again before the lock is requested.
int x_lock(sqlite3_file* f, int level) {
  Handle* h = handle_of(f);
  {
    std::lock_guard lock(h->vfs->mutex());
    if (h->vfs->power_is_cut()) return SQLITE_IOERR_LOCK;
  }
  return h->real->pMethods->xLock(h->real, level);
}
// There is no power check on unlocking: after a cut a connection must still be able to let go and
// close, since restore_power() refuses to run with files open.
int x_unlock(sqlite3_file* f, int level) { return real_of(f)->pMethods->xUnlock(real_of(f), level); }
int x_check_reserved(sqlite3_file* f, int* out) {
  return real_of(f)->pMethods->xCheckReservedLock(real_of(f), out);
}

int x_file_control(sqlite3_file* f, int op, void* arg) {
  Handle* h = handle_of(f);
  // Size hints and the like would change the real file behind the model's back.
  if (h->state) return SQLITE_NOTFOUND;
  return h->real->pMethods->xFileControl(h->real, op, arg);
}
int x_sector_size(sqlite3_file* f) { return real_of(f)->pMethods->xSectorSize(real_of(f)); }
int x_device_characteristics(sqlite3_file* f) {
  return real_of(f)->pMethods->xDeviceCharacteristics(real_of(f));
}

// The wal-index lives in shared memory, which SQLite rebuilds after a crash: passed through.
int x_shm_map(sqlite3_file* f, int page, int size, int extend, void volatile** out) {
  Handle* h = handle_of(f);
  {
    std::lock_guard lock(h->vfs->mutex());
    if (h->vfs->power_is_cut()) return SQLITE_IOERR_SHMMAP;
  }
  return h->real->pMethods->xShmMap(h->real, page, size, extend, out);
}
int x_shm_lock(sqlite3_file* f, int offset, int n, int flags) {
  Handle* h = handle_of(f);
  // Only taking a lock needs power. Releasing one passes through, so that connections can be wound
  // up after a cut.
  if (!(flags & SQLITE_SHM_UNLOCK)) {
    std::lock_guard lock(h->vfs->mutex());
    if (h->vfs->power_is_cut()) return SQLITE_IOERR_SHMLOCK;
  }
  return h->real->pMethods->xShmLock(h->real, offset, n, flags);
}
void x_shm_barrier(sqlite3_file* f) { real_of(f)->pMethods->xShmBarrier(real_of(f)); }
int x_shm_unmap(sqlite3_file* f, int delete_flag) { return real_of(f)->pMethods->xShmUnmap(real_of(f), delete_flag); }
// No memory mapping: every read goes through the model.
int x_fetch(sqlite3_file*, sqlite3_int64, int, void** out) {
  *out = nullptr;
  // Success with a null pointer means no mapping is available, and SQLite falls back to xRead.
  return SQLITE_OK;
}
int x_unfetch(sqlite3_file*, sqlite3_int64, void*) { return SQLITE_OK; }

const sqlite3_io_methods kMethods = {
    3,          x_close,       x_read,     x_write,        x_truncate,         x_sync,
    x_file_size, x_lock,       x_unlock,   x_check_reserved, x_file_control,   x_sector_size,
    x_device_characteristics, x_shm_map, x_shm_lock, x_shm_barrier, x_shm_unmap, x_fetch,
    x_unfetch,
};

// The first version of the methods has no shared memory, and so no write-ahead journal.
const sqlite3_io_methods kMethodsWithoutShm = {
    1,
    x_close,
    x_read,
    x_write,
    x_truncate,
    x_sync,
    x_file_size,
    x_lock,
    x_unlock,
    x_check_reserved,
    x_file_control,
    x_sector_size,
    x_device_characteristics,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
};

// The constructor stores its own address in pAppData; each of the v_ callbacks below relies on
// that.
FaultVfs* owner(sqlite3_vfs* vfs) { return static_cast<FaultVfs*>(vfs->pAppData); }

// The file memory comes raw from SQLite: no Handle exists in it until open() constructs one, so
// here the cast serves only to pass the address on.
int v_open(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* out_flags) {
  return owner(vfs)->open(name, handle_of(file), flags, out_flags);
}
int v_delete(sqlite3_vfs* vfs, const char* name, int sync_dir) { return owner(vfs)->del(name, sync_dir); }
int v_access(sqlite3_vfs* vfs, const char* name, int flags, int* out) { return owner(vfs)->access(name, flags, out); }
int v_full_pathname(sqlite3_vfs* vfs, const char* name, int n, char* out) {
  // The default layer is handed its own sqlite3_vfs, not this one, because its functions expect to
  // find their own data in it.
  sqlite3_vfs* b = owner(vfs)->base();
  return b->xFullPathname(b, name, n, out);
}
void* v_dl_open(sqlite3_vfs* vfs, const char* name) { return owner(vfs)->base()->xDlOpen(owner(vfs)->base(), name); }
void v_dl_error(sqlite3_vfs* vfs, int n, char* out) { owner(vfs)->base()->xDlError(owner(vfs)->base(), n, out); }
void (*v_dl_sym(sqlite3_vfs* vfs, void* lib, const char* sym))(void) {
  return owner(vfs)->base()->xDlSym(owner(vfs)->base(), lib, sym);
}
void v_dl_close(sqlite3_vfs* vfs, void* lib) { owner(vfs)->base()->xDlClose(owner(vfs)->base(), lib); }
int v_randomness(sqlite3_vfs* vfs, int n, char* out) { return owner(vfs)->base()->xRandomness(owner(vfs)->base(), n, out); }
int v_sleep(sqlite3_vfs* vfs, int us) { return owner(vfs)->base()->xSleep(owner(vfs)->base(), us); }
int v_current_time(sqlite3_vfs* vfs, double* out) { return owner(vfs)->base()->xCurrentTime(owner(vfs)->base(), out); }
int v_last_error(sqlite3_vfs* vfs, int n, char* out) { return owner(vfs)->base()->xGetLastError(owner(vfs)->base(), n, out); }
int v_current_time64(sqlite3_vfs* vfs, sqlite3_int64* out) {
  return owner(vfs)->base()->xCurrentTimeInt64(owner(vfs)->base(), out);
}

// Writes a change straight to a file by name, for the writes a power cut lets through.
void apply_to_path(const std::string& path, const FaultVfs::Change& c) {
  // Opened without O_CREAT, so a file that has been deleted is not brought back empty.
  const int fd = ::open(path.c_str(), O_WRONLY);
  if (fd < 0) return;  // deleted since: nothing to keep
  if (c.truncate) {
    if (::ftruncate(fd, c.offset) != 0) throw std::runtime_error("ftruncate failed on " + path);
  } else if (::pwrite(fd, c.bytes.data(), c.bytes.size(), c.offset) != static_cast<ssize_t>(c.bytes.size())) {
    throw std::runtime_error("pwrite failed on " + path);
  }
  ::close(fd);
}

}  // namespace

// The default layer has to be looked up before this one is registered as default, or the lookup
// would find this object.
FaultVfs::FaultVfs() : base_(sqlite3_vfs_find(nullptr)) {
  if (!base_) throw std::runtime_error("no default file layer");
  // Version 2 is what tells SQLite that xCurrentTimeInt64 is present.
  vfs_.iVersion = 2;
  vfs_.szOsFile = static_cast<int>(sizeof(Handle));
  vfs_.mxPathname = base_->mxPathname;
  vfs_.zName = "fault-test";
  vfs_.pAppData = this;
  vfs_.xOpen = v_open;
  vfs_.xDelete = v_delete;
  vfs_.xAccess = v_access;
  vfs_.xFullPathname = v_full_pathname;
  vfs_.xDlOpen = v_dl_open;
  vfs_.xDlError = v_dl_error;
  vfs_.xDlSym = v_dl_sym;
  vfs_.xDlClose = v_dl_close;
  vfs_.xRandomness = v_randomness;
  vfs_.xSleep = v_sleep;
  vfs_.xCurrentTime = v_current_time;
  vfs_.xGetLastError = v_last_error;
  vfs_.xCurrentTimeInt64 = v_current_time64;
  // The 1 makes this the default layer. SQLite keeps the address of vfs_ from here on, so the
  // object must stay where it is until the destructor unregisters it.
  if (sqlite3_vfs_register(&vfs_, 1) != SQLITE_OK) throw std::runtime_error("cannot register the file layer");
}

FaultVfs::~FaultVfs() {
  sqlite3_vfs_unregister(&vfs_);
  // Names the old layer as default again explicitly, rather than relying on whichever one
  // unregistering leaves in front.
  sqlite3_vfs_register(base_, 1);
}

int FaultVfs::open(const char* name, Handle* h, int flags, int* out_flags) {
  // Constructs the Handle in SQLite's raw memory. Both failure paths below must destroy it again
  // and free the real block, since SQLite will not call xClose while pMethods is null.
  new (h) Handle{};
  h->base.pMethods = nullptr;  // until the real file is open, SQLite must not call xClose
  h->vfs = this;
  // Zeroed memory keeps the real file's pMethods null unless the default layer sets it, which the
  // cleanup after a failed xOpen depends on.
  h->real = static_cast<sqlite3_file*>(std::calloc(1, static_cast<size_t>(base_->szOsFile)));
  {
    std::lock_guard lock(mutex_);
    if (cut_) {
      std::free(h->real);
      h->~Handle();
      return SQLITE_CANTOPEN;
    }
    // Only the main database is affected; journals still open as asked. The flags are rewritten
    // before the real open, so the file really is read-only underneath.
    if (read_only_ && (flags & SQLITE_OPEN_MAIN_DB))
      flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
  }
  const int rc = base_->xOpen(base_, name, h->real, flags, out_flags);
  if (rc != SQLITE_OK) {
    // SQLite's rule for file layers: if xOpen set pMethods, xClose is due even though the open
    // failed.
    if (h->real->pMethods) h->real->pMethods->xClose(h->real);
    std::free(h->real);
    h->~Handle();
    return rc;
  }
  std::lock_guard lock(mutex_);
  ++open_;
  // Chosen once per open, so set_shared_memory() does not alter files that are already open.
  h->base.pMethods = shared_memory_ ? &kMethods : &kMethodsWithoutShm;
  // Without a state the callbacks send reads, writes and syncs straight to the real file, and none
  // of them counts as a change.
  if (!name || (flags & SQLITE_OPEN_DELETEONCLOSE)) return SQLITE_OK;
  // A name already known keeps its state, whose image may be ahead of the disk, so the real file
  // is read only the first time. The map also keeps the state after the last handle closes:
  // unsynced changes wait there for restore_power().
  auto& state = files_[name];
  if (!state) {
    state = std::make_shared<FileState>();
    state->path = name;
    sqlite3_int64 size = 0;
    h->real->pMethods->xFileSize(h->real, &size);
    state->image.resize(static_cast<size_t>(size));
    if (size > 0) h->real->pMethods->xRead(h->real, state->image.data(), static_cast<int>(size), 0);
  }
  h->state = state;
  return SQLITE_OK;
}

int FaultVfs::del(const char* name, int sync_dir) {
  {
    std::lock_guard lock(mutex_);
    if (cut_) return SQLITE_IOERR_DELETE;
    // Handles still open hold their own reference and keep working on the old image, as with an
    // unlinked file on Unix, while a new file of this name starts afresh. The deletion reaches the
    // disk at once, neither queued nor counted.
    files_.erase(name);
  }
  return base_->xDelete(base_, name, sync_dir);
}

int FaultVfs::access(const char* name, int flags, int* out) {
  {
    std::lock_guard lock(mutex_);
    if (cut_) return SQLITE_IOERR_ACCESS;
  }
  return base_->xAccess(base_, name, flags, out);
}

// The caller must hold the mutex. The change that reaches cut_at_ is counted but refused, and from
// then on everything is refused without being counted.
bool FaultVfs::change_allowed() {
  if (cut_) return false;
  ++changes_;
  if (cut_at_ != 0 && changes_ >= cut_at_) {
    cut_ = true;
    cut_at_ = 0;
    return false;
  }
  return true;
}

bool FaultVfs::disk_full() const { return full_; }

void FaultVfs::closed() {
  std::lock_guard lock(mutex_);
  --open_;
}

uint64_t FaultVfs::changes() const {
  std::lock_guard lock(mutex_);
  return changes_;
}

void FaultVfs::cut_power_before(uint64_t n) {
  std::lock_guard lock(mutex_);
  // With 40 changes so far and n = 3, cut_at_ becomes 43: changes 41 and 42 succeed and 43 fails.
  // An n of 0 acts as 1, and the sum is never 0, the value that means no cut is planned.
  cut_at_ = changes_ + (n == 0 ? 1 : n);
}

// Takes no lock because the callbacks call it with the mutex already held, and std::mutex cannot
// be locked twice by one thread.
bool FaultVfs::power_is_cut() const { return cut_; }

void FaultVfs::restore_power(pf::Random* random) {
  std::lock_guard lock(mutex_);
  // A handle left open would keep its old image and queue and could later sync lost writes into
  // the file.
  if (open_ != 0) throw std::logic_error("power restored with files still open");
  if (random) {
    for (const auto& [path, state] : files_)
      for (const Change& c : state->unsynced)
        if (random->range(0, 2) == 1) apply_to_path(path, c);
  }
  // Forgetting the states makes the next open read each file again from disk, so the program sees
  // only what survived.
  files_.clear();
  cut_ = false;
  cut_at_ = 0;
}

void FaultVfs::set_disk_full(bool full) {
  std::lock_guard lock(mutex_);
  full_ = full;
}

void FaultVfs::set_store_read_only(bool read_only) {
  std::lock_guard lock(mutex_);
  read_only_ = read_only;
}

void FaultVfs::set_shared_memory(bool offered) {
  std::lock_guard lock(mutex_);
  shared_memory_ = offered;
}

int FaultVfs::open_files() const {
  std::lock_guard lock(mutex_);
  return open_;
}

}  // namespace storetest
