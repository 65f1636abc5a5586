// A folder of a test's own under /tmp, removed with everything in it when the test is done.
#pragma once

#include <dirent.h>
#include <unistd.h>

#include <stdlib.h>
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

struct Temp_folder {
    std::string path;

    Temp_folder() {
        char name[] = "/tmp/hashchain-test-XXXXXX";
        path = mkdtemp(name);
    }
    ~Temp_folder() {
        for (const std::string& entry : entries()) std::remove((path + "/" + entry).c_str());
        rmdir(path.c_str());
    }
    Temp_folder(const Temp_folder&) = delete;
    Temp_folder& operator=(const Temp_folder&) = delete;

    std::string operator/(const std::string& name) const { return path + "/" + name; }

    // The names in the folder, sorted.
    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        DIR* dir = opendir(path.c_str());
        while (const dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..") names.push_back(name);
        }
        closedir(dir);
        std::sort(names.begin(), names.end());
        return names;
    }
};
