// Making a table with its rules, and the prime that double hashing's other step is taken from.
#include "table/table_rules.h"

#include "table/open_table.h"

near_ptr<Table> make_table(std::uint16_t size, const Table_rules& rules) {
    const near_ptr<Table> table = make_table(size);
    std::memcpy(data_space + rules_at, &rules, sizeof rules);
    return table;
}

bool is_prime(std::uint32_t n) {
    if (n < 2) return false;
    for (std::uint32_t d = 2; d * d <= n; ++d) {
        if (n % d == 0) return false;
    }
    return true;
}

std::uint32_t prime_below(std::uint32_t size) {
    for (std::uint32_t q = size - 1; q >= 2 && size >= 3; --q) {
        if (is_prime(q)) return q;
    }
    return 1;
}

bool parse_probe_constants(std::string_view text, std::uint32_t& c1, std::uint32_t& c2) {
    const std::size_t comma = text.find(',');
    if (comma == std::string_view::npos) return false;
    const auto number = [](std::string_view digits, std::uint32_t& value) {
        if (digits.empty() || digits.size() > 7) return false;
        value = 0;
        for (const char c : digits) {
            if (c < '0' || c > '9') return false;
            value = value * 10 + static_cast<std::uint32_t>(c - '0');
        }
        return value <= 1'000'000;
    };
    return number(text.substr(0, comma), c1) && number(text.substr(comma + 1), c2) &&
           (c1 != 0 || c2 != 0);
}

std::uint64_t prime_step(std::uint32_t h, std::uint32_t size) {
    // The prime is the same for every key of a table: found once per size.
    static std::uint32_t primed_size = 0;
    static std::uint32_t prime = 1;
    if (size != primed_size) {
        prime = prime_below(size);
        primed_size = size;
    }
    return prime - h % prime;
}

bool parse_load(std::string_view text, double& load) {
    if (text.empty() || text.size() > 12 || text.find_first_not_of("0123456789.") != text.npos ||
        text.find('.') != text.rfind('.') || text == ".") {
        return false;
    }
    // The digits as one whole number, divided once by the power of ten of the decimals: the
    // nearest double to the text, as the compiler reads the same text.
    std::uint64_t digits = 0;
    double power = 1;
    bool decimals = false;
    for (const char c : text) {
        if (c == '.') {
            decimals = true;
            continue;
        }
        digits = digits * 10 + static_cast<std::uint64_t>(c - '0');
        if (decimals) power *= 10;
    }
    const double value = static_cast<double>(digits) / power;
    if (value <= 0 || value > 1000) return false;
    load = value;
    return true;
}

std::string load_named(double load) {
    const auto millionths = static_cast<std::uint64_t>(load * 1'000'000 + 0.5);
    std::string text = std::to_string(millionths / 1'000'000);
    std::string fraction = std::to_string(1'000'000 + millionths % 1'000'000).substr(1);
    while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
    if (!fraction.empty()) text += "." + fraction;
    return text;
}
