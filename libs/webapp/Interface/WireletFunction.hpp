// The typed record of one native function: its name, its input and output types and exactly
// one closure, the one that matches the two types. A side made without input or output holds
// CodableVoid as its type parameter and reports typeid(void).
#pragma once

#include "libs/webapp/Interface/AnyWireletFunction.hpp"
#include "libs/webapp/Interface/CodableVoid.hpp"
#include "system/foundation/JSONDecoder.hpp"
#include "system/runtime/Fatal.hpp"

#include <functional>
#include <memory>
#include <utility>

namespace wirelet {

// Each factory fills one of the four closures and sets the two reported types to match, and
// callers pick the call from those types. For example, makeVoidInput reports void as input, so
// takesInput() is false, givesOutput() is true and callVoidInput is the call to use. The factories
// return pointers to const, so a finished function no longer changes.
template <class Input, class Output>
class WireletFunction final : public AnyWireletFunction {
public:
    using Closure = std::function<sys::Task<Output>(Input)>;
    using ClosureVoidInput = std::function<sys::Task<Output>()>;
    using ClosureVoidOutput = std::function<sys::Task<void>(Input)>;
    using ClosureVoidInputOutput = std::function<sys::Task<void>()>;

    // A function with input and output.
    static std::shared_ptr<const WireletFunction> make(std::string name, Closure closure) {
        // The constructor is private, which std::make_shared could not reach, so the object is
        // created with new here. It stays non-const just long enough to receive its closure.
        auto function = std::shared_ptr<WireletFunction>(
            new WireletFunction(std::move(name), typeid(Input), typeid(Output)));
        function->closure_ = std::move(closure);
        return function;
    }
    // Input has to be CodableVoid, yet the reported type is void: takesInput() compares with
    // typeid(void) and would otherwise say that there is an input.
    static std::shared_ptr<const WireletFunction> makeVoidInput(std::string name,
                                                                ClosureVoidInput closure)
        requires std::same_as<Input, CodableVoid>
    {
        auto function = std::shared_ptr<WireletFunction>(
            new WireletFunction(std::move(name), typeid(void), typeid(Output)));
        function->closureVoidInput_ = std::move(closure);
        return function;
    }
    static std::shared_ptr<const WireletFunction> makeVoidOutput(std::string name,
                                                                 ClosureVoidOutput closure)
        requires std::same_as<Output, CodableVoid>
    {
        auto function = std::shared_ptr<WireletFunction>(
            new WireletFunction(std::move(name), typeid(Input), typeid(void)));
        function->closureVoidOutput_ = std::move(closure);
        return function;
    }
    static std::shared_ptr<const WireletFunction>
    makeVoidInputOutput(std::string name, ClosureVoidInputOutput closure)
        requires(std::same_as<Input, CodableVoid> && std::same_as<Output, CodableVoid>)
    {
        auto function = std::shared_ptr<WireletFunction>(
            new WireletFunction(std::move(name), typeid(void), typeid(void)));
        function->closureVoidInputOutput_ = std::move(closure);
        return function;
    }

    const std::string& name() const override { return name_; }
    std::type_index inputType() const override { return inputType_; }
    std::type_index outputType() const override { return outputType_; }

    // The result holds exactly Input, which is what the casts in call and callVoidOutput look for.
    // With CodableVoid as Input, any JSON value is accepted.
    std::any decodeInput(std::string_view jsonText) const override {
        return sys::JSONDecoder().decode<Input>(jsonText);
    }

    sys::Task<tamblin::AnyEncodable> call(std::any input) const override {
        // The pointer form of any_cast gives null on a mismatch instead of throwing its own error.
        // The match is exact: an int is not accepted where Input is std::int64_t, and an empty any
        // fails too. The pointer refers to the parameter in the coroutine's frame, so it stays
        // valid while the closure is awaited.
        const Input* typed = std::any_cast<Input>(&input);
        if (typed == nullptr) {
            throw TypeError();
        }
        // The input is checked before the shape. A function from makeVoidInput that is called here
        // with a CodableVoid passes the cast and stops the program at this line, while a wrong
        // input type ends in TypeError first.
        requireClosure(closure_);
        co_return tamblin::AnyEncodable(co_await closure_(*typed));
    }
    sys::Task<void> callVoidOutput(std::any input) const override {
        const Input* typed = std::any_cast<Input>(&input);
        if (typed == nullptr) {
            throw TypeError();
        }
        requireClosure(closureVoidOutput_);
        // The closure takes its input by value, so it works on a copy. Errors it throws pass
        // through to whoever awaits this task.
        co_await closureVoidOutput_(*typed);
    }
    sys::Task<tamblin::AnyEncodable> callVoidInput() const override {
        requireClosure(closureVoidInput_);
        co_return tamblin::AnyEncodable(co_await closureVoidInput_());
    }
    sys::Task<void> callVoidInputOutput() const override {
        requireClosure(closureVoidInputOutput_);
        co_await closureVoidInputOutput_();
    }

private:
    WireletFunction(std::string name, std::type_index inputType, std::type_index outputType)
        : name_(std::move(name))
        , inputType_(inputType)
        , outputType_(outputType) {}

    // A template because the four closures have different types. Calling an empty std::function
    // would throw std::bad_function_call, which a caller could take for an error of the function
    // itself; stopping here names the function instead.
    template <class Function>
    void requireClosure(const Function& function) const {
        if (!function) {
            sys::fatal("The web-app function \"" + name_ +
                       "\" was called in a shape it was not made with");
        }
    }

    // The bare name, without a module; the module's prefix is added when the function is exposed.
    std::string name_;
    std::type_index inputType_;
    std::type_index outputType_;
    // Exactly one of these four is set by the factories, and the others stay empty, which is what
    // requireClosure detects.
    Closure closure_;
    ClosureVoidInput closureVoidInput_;
    ClosureVoidOutput closureVoidOutput_;
    ClosureVoidInputOutput closureVoidInputOutput_;
};

} // namespace wirelet
