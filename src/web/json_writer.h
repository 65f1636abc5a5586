// JSON written in order: objects and arrays opened and closed, each value after its name, the
// commas put in by the writer, so that the page's engine never joins JSON by hand.
#pragma once

#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "console/number_text.h"
#include "web/page_text.h"

class Json_writer {
  public:
    // The next value's name, inside an object.
    Json_writer& name(std::string_view name) {
        comma();
        out_ += json_string(name);
        out_ += ':';
        named_ = true;
        return *this;
    }
    Json_writer& open_object() { return open('{'); }
    Json_writer& close_object() { return close('}'); }
    Json_writer& open_array() { return open('['); }
    Json_writer& close_array() { return close(']'); }
    // Bytes from outside (a key, a command) as the page shows them.
    Json_writer& text(std::string_view bytes) { return value(json_text(bytes)); }
    // Words of the program's own, valid UTF-8.
    Json_writer& words(std::string_view utf8) { return value(json_string(utf8)); }
    Json_writer& number(long long value) { return this->value(std::to_string(value)); }
    // A figure with `decimals` decimals, as a string (the page shows it as it stands), or null.
    Json_writer& decimal(double value, int decimals) {
        return std::isfinite(value) ? words(with_decimals(value, decimals)) : null();
    }
    Json_writer& boolean(bool value) { return this->value(value ? "true" : "false"); }
    Json_writer& null() { return value("null"); }
    // A value another writer has written whole.
    Json_writer& written(const Json_writer& other) { return value(other.str()); }

    // The text written; whole once every object and array opened is closed.
    const std::string& str() const { return out_; }

  private:
    void comma() {
        if (!firsts_.empty() && !firsts_.back()) out_ += ',';
        if (!firsts_.empty()) firsts_.back() = false;
    }
    Json_writer& value(std::string_view json) {
        if (!named_) comma();
        named_ = false;
        out_ += json;
        return *this;
    }
    Json_writer& open(char bracket) {
        if (!named_) comma();
        named_ = false;
        out_ += bracket;
        firsts_.push_back(true);
        return *this;
    }
    Json_writer& close(char bracket) {
        out_ += bracket;
        firsts_.pop_back();
        return *this;
    }

    std::string out_;
    std::vector<bool> firsts_;  // per object or array open: no value in it yet
    bool named_ = false;        // a name was written and its value is next
};
