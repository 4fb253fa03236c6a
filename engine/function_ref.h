// A non-owning reference to a callable, for the hooks that the engine calls while it runs:
// unlike std::function it never allocates, so a computation stays allocation-free.
#pragma once

#include <memory>
#include <type_traits>
#include <utility>

namespace engine {

template <typename Signature>
class FunctionRef;

template <typename R, typename... Args>
class FunctionRef<R(Args...)> {
  public:
    // The callable must outlive the reference: pass lambdas straight into the call.
    template <typename F>
    requires(!std::is_same_v<std::remove_cvref_t<F>, FunctionRef> &&
             std::is_invocable_r_v<R, F&, Args...>) FunctionRef(F&& f)
    noexcept  // NOLINT: implicit by design, like a function pointer
    {
        using Callable = std::remove_reference_t<F>;
        if constexpr (std::is_function_v<Callable>) {
            m_target.function = reinterpret_cast<void (*)()>(&f);
            m_call = [](Target target, Args... args) -> R {
                return reinterpret_cast<Callable*>(target.function)(std::forward<Args>(args)...);
            };
        } else {
            m_target.object = const_cast<void*>(static_cast<const void*>(std::addressof(f)));
            m_call = [](Target target, Args... args) -> R {
                return (*static_cast<Callable*>(target.object))(std::forward<Args>(args)...);
            };
        }
    }

    R operator()(Args... args) const { return m_call(m_target, std::forward<Args>(args)...); }

  private:
    // A function cannot be reached through void*, so a plain function is kept as a pointer.
    union Target {
        void* object;
        void (*function)();
    };
    Target m_target;
    R (*m_call)(Target, Args...);
};

}  // namespace engine
