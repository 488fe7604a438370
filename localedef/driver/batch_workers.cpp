// Worker processes of a parallel batch.
//
// Processes rather than threads: a locale's compilation changes the run's
// session (the diagnostics' counts and echo marks, the map cache), and a
// child owns a copy of it from its fork on, exactly as a run of one locale
// after another would have it. A failing or crashing locale cannot disturb
// another.
//
// Shared files (the codeset database, the LC_CTYPE file of a copied
// section) go in list order: each child gets the read end of a pipe whose
// write end only the previous child of the same file holds, and looks at the
// file only when that reaches end of file (wait_shared_turn).
#include "localedef/driver/batch_workers.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <map>
#include <set>

#include "localedef/base/temp_file.h"
#include "localedef/charmap/charmap.h"
#include "localedef/def/shared_files.h"
#include "localedef/def/temp_files.h"
#include "localedef/driver/compile_session.h"
#include "localedef/scanner/diag.h"

namespace {

void copy_out(int fd, std::FILE* to) {
    char buf[65536];
    ssize_t n;
    if (lseek(fd, 0, SEEK_SET) != 0) return;
    while ((n = read(fd, buf, sizeof buf)) > 0 || (n < 0 && errno == EINTR))
        if (n > 0) std::fwrite(buf, 1, std::size_t(n), to);
}

void flush_all() {
    std::cout.flush();
    std::cerr.flush();
    std::fflush(stdout);
    std::fflush(stderr);
}

// One child's ends of the turn of one shared file.
struct turn_fds_t {
    int wait = -1;  // read end: the previous child of the file is done at its end of file
    int end = -1;   // write end the child holds until it is done with the file
    int keep = -1;  // read end of the child's own pipe, kept for the next child
};

// The turn of one shared file: the read end the next child of the file
// waits on, per file key.
struct turn_chain_t {
    std::map<std::string, int> last;

    // Gives the child-to-be its wait end and a fresh end of its own; the
    // parent keeps the read end of the new pipe for the next child.
    bool next(const std::string& key, turn_fds_t& fds) {
        int p[2];
        if (pipe(p) != 0) return false;
        auto it = last.find(key);
        fds.wait = it == last.end() ? -1 : it->second;
        fds.end = p[1];
        fds.keep = p[0];
        return true;
    }
    void started(const std::string& key, const turn_fds_t& fds) {
        if (fds.wait >= 0) close(fds.wait);
        close(fds.end);
        last[key] = fds.keep;
    }
    // The parent's ends of a child that did not start.
    static void abandon(const turn_fds_t& fds) { close(fds.end), close(fds.keep); }
    // In a child: every kept end but the one it waits on.
    void close_in_child(int wait) const {
        for (auto& e : last)
            if (e.second != wait) close(e.second);
    }
    void close_all() {
        for (auto& e : last) close(e.second);
        last.clear();
    }
};

struct worker_t {
    pid_t pid = -1;
    int out = -1, err = -1;
    bool done = false;
    bool created = false;
    int status = 0;
};

// After a map was read or dropped: glibc keeps small freed blocks aside and
// merges them at a later large allocation, writing into pages all over the
// heap. Merged here once, so that no child copies those pages to do it.
void settle_heap() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

std::string base_name(const std::string& path) {
    const std::string::size_type slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The schedule of one parallel batch: children are started in list order
// while fewer than `jobs` run, and their output is replayed in list order.
class batch_run_t {
public:
    batch_run_t(CompileSession& session, const std::vector<batch_item_t>& items, unsigned jobs,
                bool use_ucs, const std::function<void(std::size_t)>& announce,
                const std::function<bool(std::size_t)>& compile)
        : session(session), items(items), n(items.size()), jobs(jobs), use_ucs(use_ucs), announce(announce),
          compile(compile), created(n, false), workers(n) {
        for (std::size_t i = 0; i < n; ++i) last_use[items[i].charmap_path] = i;
    }

    std::vector<bool> run() {
        while (next_print < n) {
            start_children();
            if (workers[next_print].done) {
                replay_head();
                ++next_print;
                continue;
            }
            if (running == 0) continue;  // the head runs here on the next round
            if (!reap_one()) break;
        }
        codeset_turns.close_all();
        ctype_turns.close_all();
        return created;
    }

private:
    enum class start_t { started, ran_here, blocked };

    void start_children() {
        while (running < jobs && next_start < n)
            if (start(next_start) == start_t::blocked) break;
    }

    // Starts item i in a child, or runs it here when no child can be had
    // and every earlier item is done; else it waits (blocked).
    start_t start(std::size_t i) {
        const std::string& path = items[i].charmap_path;
        // The map's messages are those of the item that would read it one
        // after another, and name its locale.
        set_diag_locale(items[i].name);
        const Charmap* cm = session.maps.read_ahead(path, use_ucs);
        set_diag_locale(std::string());
        if (cm && read_maps.insert(cm).second) heap_changed = true;

        // The codeset database is named after the code set, the shared
        // LC_CTYPE file after the map's name.
        turn_fds_t cs, ct;
        const std::string cs_key = cm ? codeset_file_name(cm->get_code_set_name()) : "";
        const std::string ct_key =
            cm ? cm->get_charmap_name() : base_name(path.empty() ? "ISO-8859-1" : path);
        worker_t& w = workers[i];
        bool ok = codeset_turns.next(cs_key, cs);
        if (ok && !ctype_turns.next(ct_key, ct)) {
            turn_chain_t::abandon(cs);
            ok = false;
        }
        if (ok) {
            w.out = unnamed_temp_file();
            w.err = unnamed_temp_file();
        }
        flush_all();
        if (heap_changed) settle_heap();
        heap_changed = false;
        const pid_t parent = getpid();
        pid_t pid = -1;
        if (ok && w.out >= 0 && w.err >= 0) {
            // Registered before the child can run, so that a signal to the
            // parent in between still ends it.
            cleanup_signals_held_t held;
            pid = fork();
            if (pid == 0) {
                forget_parent_registries();
                // A worker ends with its parent, however the parent ends.
                prctl(PR_SET_PDEATHSIG, SIGTERM);
                if (getppid() != parent) _exit(1);
            } else if (pid > 0) {
                register_child(pid);
            }
        }
        if (pid == 0) run_child(i, cs, ct);
        if (pid < 0) {
            // No child: once the running ones are done, the item runs here.
            if (ok) turn_chain_t::abandon(cs), turn_chain_t::abandon(ct);
            if (w.out >= 0) close(w.out);
            if (w.err >= 0) close(w.err);
            w.out = w.err = -1;
            if (running > 0) return start_t::blocked;
            if (next_print != i) return start_t::blocked;  // printed first
            run_here(i);
            ++next_start;
            drop_map_after(i, cm);
            return start_t::ran_here;
        }
        w.pid = pid;
        ++running;
        ++next_start;
        codeset_turns.started(cs_key, cs);
        ctype_turns.started(ct_key, ct);
        session.maps.forget_report(path);  // that child prints it
        drop_map_after(i, cm);
        return start_t::started;
    }

    // The child of item i: its output to its own files, only its own ends
    // of the turns, then the compilation.
    [[noreturn]] void run_child(std::size_t i, const turn_fds_t& cs, const turn_fds_t& ct) {
        worker_t& w = workers[i];
        dup2(w.out, 1);
        dup2(w.err, 2);
        close(w.out);
        close(w.err);
        for (std::size_t j = next_print; j < i; ++j) {
            if (workers[j].out >= 0) close(workers[j].out);
            if (workers[j].err >= 0) close(workers[j].err);
        }
        close(cs.keep);
        close(ct.keep);
        codeset_turns.close_in_child(cs.wait);
        ctype_turns.close_in_child(ct.wait);
        set_shared_turn_fds(shared_file_t::codeset, cs.wait, cs.end);
        set_shared_turn_fds(shared_file_t::ctype, ct.wait, ct.end);
        bool done = false;
        try {
            done = compile(i);
        } catch (...) {
        }
        flush_all();
        _exit(done ? 0 : 1);
    }

    // Runs item i here, as the sequential run would; only when no child can
    // be started and none is running, so every earlier item is done.
    void run_here(std::size_t i) {
        announce(i);
        created[i] = compile(i);
        workers[i].done = true;
        workers[i].created = created[i];
        workers[i].status = -2;  // already printed
    }

    // The map of item i is dropped once its last user has started.
    void drop_map_after(std::size_t i, const Charmap* cm) {
        const std::string& path = items[i].charmap_path;
        if (last_use[path] != i) return;
        read_maps.erase(cm);
        session.maps.drop(path);
        heap_changed = true;
    }

    // The finished head of the list: its output and error, as if it had
    // run here.
    void replay_head() {
        worker_t& head = workers[next_print];
        if (head.status == -2) return;  // ran here, already printed
        announce(next_print);
        flush_all();
        copy_out(head.out, stdout);
        std::fflush(stdout);
        copy_out(head.err, stderr);
        close(head.out);
        close(head.err);
        head.out = head.err = -1;
        if (WIFSIGNALED(head.status))
            std::fprintf(stderr, "Unable to create locale %s : terminated by signal %d\n",
                         items[next_print].name.c_str(), WTERMSIG(head.status));
        created[next_print] = head.created;
    }

    // Waits for one child to end; false when there is none to wait for
    // (which should not happen).
    bool reap_one() {
        int status = 0;
        const pid_t pid = waitpid(-1, &status, 0);
        if (pid < 0) return errno == EINTR;
        unregister_child(pid);
        for (std::size_t j = next_print; j < next_start; ++j) {
            worker_t& w = workers[j];
            if (w.pid != pid || w.done) continue;
            w.done = true;
            w.status = status;
            w.created = WIFEXITED(status) && WEXITSTATUS(status) == 0;
            --running;
            break;
        }
        return true;
    }

    CompileSession& session;
    const std::vector<batch_item_t>& items;
    const std::size_t n;
    const unsigned jobs;
    const bool use_ucs;
    const std::function<void(std::size_t)>& announce;
    const std::function<bool(std::size_t)>& compile;
    std::vector<bool> created;                    // which items were created
    std::vector<worker_t> workers;                // one per item
    std::map<std::string, std::size_t> last_use;  // map path -> last item using it
    turn_chain_t codeset_turns, ctype_turns;
    std::size_t next_start = 0;           // next item to start
    std::size_t next_print = 0;           // next item to replay
    std::size_t running = 0;              // children not reaped yet
    std::set<const Charmap*> read_maps;   // to tell a map just read
    bool heap_changed = false;            // a map was read or dropped since the last settle
};

}  // namespace

std::vector<bool> run_batch_workers(CompileSession& session,
                                    const std::vector<batch_item_t>& items, unsigned jobs,
                                    bool use_ucs, const std::function<void(std::size_t)>& announce,
                                    const std::function<bool(std::size_t)>& compile) {
    return batch_run_t(session, items, jobs, use_ucs, announce, compile).run();
}
