/*
 * Runs an unasked write and turns any std::exception it throws into a false result, passing the
 * message to tell only the first time each path fails in the process.
 */
#include "platform/UnaskedWrite.h"

#include <exception>
#include <mutex>
#include <set>

bool UnaskedWrite::run(const std::filesystem::path& file, const std::function<void()>& write,
                       const std::function<void(const std::string& message)>& tell) {
    try {
        write();
        return true;
    } catch (const std::exception& refused) {
        // One set for the whole run, guarded by the mutex; tell is called only after the lock is
        // released.
        static std::mutex mutex;
        static std::set<std::filesystem::path> told;
        bool first = false;
        {
            const std::lock_guard lock(mutex);
            first = told.insert(file).second;
        }
        if (first)
            tell(refused.what());
        return false;
    }
}
