% The optional 14th input, OPTIONS: the minka alpha step through it gives
% the C++ interface's bits in both builds; a bad OPTIONS is refused before
% anything is printed; the defined step's guard warns once, under the
% identifier Velmora:alphaStep.
c = velmora_case();
c.N = 21;
c.NS = 2;
c.LAG = 2;
minka = c;
minka.extra = {struct('alphaStep', 'minka')};
for build = {'joint', 'perClass'}
  use_velmora(build{1});
  [results, text, warned] = call_velmora(minka);
  [api, apiText] = api_results(c, build{1}, 'minka');
  assert_same_bits(results_hex(results), api, [build{1} ' build, minka']);
  assert(strcmp(text, apiText), '%s build, minka: the printed text differs', build{1});
  assert(isempty(warned), '%s build, minka: warned %s', build{1}, warned);
  defined = results_hex(call_velmora(c));
  assert(~isequal(defined.ALPHAOUT, api.ALPHAOUT), '%s: minka gave the defined alpha', build{1});
end

use_velmora('joint');
inputs = velmora_inputs(c);
bad = {
  5,                                         'OPTIONS must be a scalar struct'
  [struct('alphaStep', 'minka'), struct('alphaStep', 'minka')], 'it is a 1x2 struct array'
  struct('alphaStep', 'Minka'),              'OPTIONS.alphaStep must be ''defined'' or ''minka'''
  struct('alphaStep', 3),                    'OPTIONS.alphaStep must be'
  struct('alphaStep', ['mi'; 'nk']),         'OPTIONS.alphaStep must be'
  struct('sampler', 'sparse'),               'OPTIONS has an unknown field ''sampler'''
};
for k = 1:rows(bad)
  expect_bad_call([inputs, bad(k, 1)], 5, 'Velmora:badInput', bad{k, 2});
end
expect_bad_call([inputs, {struct(), 1}], 5, 'Velmora:badInput', 'at most 14 inputs');

% Six shared topics at alpha 2 on four tiny documents: the defined step
% would take alpha out of the positive range at its first iteration.
diverging = c;
diverging.TC = [6 0];
diverging.ALPHA = {2 * ones(1, 6), 2 * ones(1, 6)};
for build = {'joint', 'perClass'}
  use_velmora(build{1});
  [results, ~, warned] = call_velmora(diverging);
  assert(strcmp(warned, 'Velmora:alphaStep'), '%s: no alphaStep warning', build{1});
  for k = 1:2
    assert(all(results{4}{k} > 0 & isfinite(results{4}{k})), '%s: ALPHAOUT{%d} left the range', ...
           build{1}, k);
  end
  [api, ~] = api_results(diverging, build{1});
  assert_same_bits(results_hex(results), api, [build{1} ' build, guarded']);
  diverging.extra = {struct('alphaStep', 'minka')};
  [~, ~, warned] = call_velmora(diverging);
  assert(isempty(warned), '%s: minka warned', build{1});
  diverging = rmfield(diverging, 'extra');
end
printf('OPTIONS and the alpha step guard behave\n');
