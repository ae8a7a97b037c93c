#include "report/model/shared_text.hpp"

#include <ostream>

namespace varkle::report {

std::ostream& operator<<(std::ostream& out, const SharedText& text) { return out << text.view(); }

SharedText TextPool::keep(std::string text) {
    if (auto found = kept_.find(text); found != kept_.end()) return SharedText(found->second);
    auto held = std::make_shared<const std::string>(std::move(text));
    kept_.emplace(std::string_view(*held), held);
    return SharedText(std::move(held));
}

}  // namespace varkle::report
